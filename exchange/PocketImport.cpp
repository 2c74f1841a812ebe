/*
 * Reads a Pocket CSV through the shared CSV link reader, keyed on the url column, filling title,
 * Unix-seconds date and tags.
 */
#include "exchange/PocketImport.h"

#include "exchange/CsvLinks.h"
#include "exchange/ImportDate.h"

namespace brevora {

Result<ImportResult> parsePocketCsv(QByteArrayView bytes)
{
    return readCsvLinks(bytes, ImportFormat::pocket, QLatin1String("url"),
                        [](const CsvField &field, Article &link) {
                            link.title = field(QLatin1String("title"));
                            link.modifiedDate = dateFromUnixTime(field(QLatin1String("time_added")));
                            // An empty tags field splits into one empty tag, not an empty list.
                            link.tags = field(QLatin1String("tags")).split(u'|');
                        });
}

} // namespace brevora
