#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>
#include <QLatin1String>

#include <functional>

namespace brevora {

// A field of the current record by its column's name in the header, compared without case; empty when
// the file has no such column or the record is short of it.
using CsvField = std::function<QString(QLatin1String column)>;

// The links of a CSV export whose first line names its columns: one link per record, its address from
// addressColumn, the rest filled in by fill. A record that is not CSV or gives no http or https address
// is skipped with its line. A file without the address column is an error.
Result<ImportResult> readCsvLinks(QByteArrayView bytes, ImportFormat format, QLatin1String addressColumn,
                                  const std::function<void(const CsvField &field, Article &link)> &fill);

} // namespace brevora
