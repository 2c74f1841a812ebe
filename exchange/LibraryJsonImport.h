#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The articles of Brevora's own export, each exactly as it was stored; a field an entry leaves out keeps
// its empty value. An entry that is no article or gives no http or https address is skipped with its
// number. A file that is no such export, or one written in a newer format version, is an error.
Result<ImportResult> parseLibraryJson(QByteArrayView bytes);

} // namespace brevora
