#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The links of an Instapaper CSV export: URL,Title,Selection,Folder,Timestamp, and in newer exports Tags
// (a JSON list). A link in the "Starred" folder is a favourite; the time is in seconds since 1970.
Result<ImportResult> parseInstapaperCsv(QByteArrayView bytes);

} // namespace brevora
