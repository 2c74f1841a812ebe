#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The links of a plain text file with one address per line. Blank lines and lines starting with "#" are
// passed over; any other line that is not an http or https address is skipped with its number.
Result<ImportResult> parseUrlList(QByteArrayView bytes);

} // namespace brevora
