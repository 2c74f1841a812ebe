#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace brevora {

// The links of a JSON export that is one list of objects: one link per object, its address under "url",
// the rest filled in by fill, which may instead give a reason to skip the entry. An entry that is no
// object or gives no http or https address is skipped with its number. A file that is not JSON, or not a
// list, is an error.
Result<ImportResult>
readJsonLinks(QByteArrayView bytes, ImportFormat format,
              const std::function<std::optional<QString>(const QJsonObject &entry, Article &link)> &fill);

} // namespace brevora
