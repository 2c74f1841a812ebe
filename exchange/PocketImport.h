#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The links of a read-it-later CSV export: title,url,time_added,tags,status, the time in seconds since
// 1970, the tags separated by "|".
Result<ImportResult> parsePocketCsv(QByteArrayView bytes);

} // namespace brevora
