/*
 * Reads a wallabag JSON export through the shared JSON link reader; the callback fills title, tag
 * labels, starred flag and creation date, and returns no reason, so it rejects no entry itself.
 */
#include "exchange/WallabagImport.h"

#include "exchange/ImportDate.h"
#include "exchange/ImportJson.h"
#include "exchange/JsonLinks.h"

namespace brevora {

Result<ImportResult> parseWallabagJson(QByteArrayView bytes)
{
    return readJsonLinks(bytes, ImportFormat::wallabag, [](const QJsonObject &entry, Article &link) {
        link.title = entry.value(QLatin1String("title")).toString();
        link.tags = jsonNames(entry.value(QLatin1String("tags")), QStringLiteral("label"));
        link.isFavorite = jsonFlag(entry.value(QLatin1String("is_starred")));
        link.modifiedDate = dateFromIsoText(entry.value(QLatin1String("created_at")).toString());
        return std::optional<QString>();
    });
}

} // namespace brevora
