#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The links of a wallabag JSON export: one list of entries with url, title, tags, is_starred and
// created_at.
Result<ImportResult> parseWallabagJson(QByteArrayView bytes);

} // namespace brevora
