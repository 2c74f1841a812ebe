/*
 * Reads an Instapaper CSV export through readCsvLinks, keyed on the URL column. A lambda fills
 * each link's title, saved time, favourite mark and tags from the other columns of the same row.
 */
#include "exchange/InstapaperImport.h"

#include "exchange/CsvLinks.h"
#include "exchange/ImportDate.h"
#include "exchange/ImportJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brevora {

namespace {

QStringList tagsOf(const QString &field)
{
    const QJsonDocument list = QJsonDocument::fromJson(field.toUtf8());
    // A Tags field that parses as a JSON array gives each object's name; anything else, including
    // an empty field, is split on commas, so "a,b" gives two pieces.
    return list.isArray() ? jsonNames(list.array(), QStringLiteral("name")) : field.split(u',');
}

} // namespace

Result<ImportResult> parseInstapaperCsv(QByteArrayView bytes)
{
    return readCsvLinks(
        bytes, ImportFormat::instapaper, QLatin1String("URL"), [](const CsvField &field, Article &link) {
            link.title = field(QLatin1String("Title"));
            link.modifiedDate = dateFromUnixTime(field(QLatin1String("Timestamp")));
            // Matches "Starred" ignoring case and surrounding spaces, so " starred " also marks a
            // favourite.
            link.isFavorite = field(QLatin1String("Folder"))
                                  .trimmed()
                                  .compare(QLatin1String("Starred"), Qt::CaseInsensitive) == 0;
            link.tags = tagsOf(field(QLatin1String("Tags")));
        });
}

} // namespace brevora
