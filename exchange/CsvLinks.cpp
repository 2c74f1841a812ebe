/*
 * Turns a CSV export into an import result of links: the first record is taken as the header and
 * mapped to column positions, then each later record either yields an article built from its
 * address column and the caller's fill, or is skipped with its line and a reason.
 */
#include "exchange/CsvLinks.h"

#include "exchange/CsvReader.h"
#include "exchange/ImportAddress.h"
#include "exchange/ImportText.h"

namespace brevora {

Result<ImportResult> readCsvLinks(QByteArrayView bytes, ImportFormat format, QLatin1String addressColumn,
                                  const std::function<void(const CsvField &field, Article &link)> &fill)
{
    const QByteArray text = importText(bytes);
    CsvReader reader(text);
    const std::optional<CsvRecord> header = reader.next();
    const QHash<QString, qsizetype> columns =
        header ? CsvReader::columnsOf(header->fields) : QHash<QString, qsizetype>();
    const qsizetype addressAt = columns.value(QString(addressColumn).toLower(), -1);
    // A missing header, a header that is not valid CSV, or no address column fails the whole
    // import instead of skipping records.
    if (!header || !header->fault.isEmpty() || addressAt < 0) {
        return Error{QStringLiteral("its first line names no \"%1\" column").arg(addressColumn)};
    }

    ImportResult result(format);
    while (const std::optional<CsvRecord> record = reader.next()) {
        const ImportPlace place = ImportPlace::line(record->line);
        if (!record->fault.isEmpty()) {
            result.skip(place, record->fault);
            continue;
        }
        if (addressAt >= record->fields.size()) {
            result.skip(place, QStringLiteral("the record ends before its \"%1\" field").arg(addressColumn));
            continue;
        }
        const Result<QString> address = importAddress(record->fields.at(addressAt));
        if (!address) {
            result.skip(place, address.error().description);
            continue;
        }
        // Looks columns up in the same lower-cased map as the address, so fill may ask for a
        // column the file lacks and gets an empty string.
        const CsvField field = [&](QLatin1String column) {
            const qsizetype at = columns.value(QString(column).toLower(), -1);
            return at >= 0 && at < record->fields.size() ? record->fields.at(at) : QString();
        };
        Article link = Article::placeholder(address.value());
        fill(field, link);
        link.title = cleanTitle(link.title, link.url);
        link.tags = cleanTags(link.tags);
        result.add({std::move(link), place});
    }
    return std::move(result).finished();
}

} // namespace brevora
