#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The links of a browser bookmark file (<!DOCTYPE NETSCAPE-Bookmark-file-1>), and of the older
// read-it-later exports written in its shape: every <a> with its HREF, its text as the title, ADD_DATE
// (or TIME_ADDED) in seconds since 1970 and TAGS separated by commas, in folders nested to any depth.
// Folders are not kept. An <a> that gives no http or https address is skipped with its line.
Result<ImportResult> parseNetscapeBookmarks(QByteArrayView bytes);

} // namespace brevora
