/*
 * Reads an Omnivore metadata JSON through the shared JSON link reader, with a callback that fills
 * each entry's title, labels and save date.
 */
#include "exchange/OmnivoreImport.h"

#include "exchange/ImportDate.h"
#include "exchange/ImportJson.h"
#include "exchange/JsonLinks.h"

namespace brevora {

Result<ImportResult> parseOmnivoreMetadata(QByteArrayView bytes)
{
    return readJsonLinks(bytes, ImportFormat::omnivore, [](const QJsonObject &entry, Article &link) {
        // The match ignores case, so "DELETED" or "Deleted" also returns a reason instead of a
        // filled link.
        if (entry.value(QLatin1String("state"))
                .toString()
                .compare(QLatin1String("deleted"), Qt::CaseInsensitive) == 0) {
            return std::optional<QString>(QStringLiteral("marked deleted"));
        }
        link.title = entry.value(QLatin1String("title")).toString();
        link.tags = jsonNames(entry.value(QLatin1String("labels")), QStringLiteral("name"));
        link.modifiedDate = dateFromIsoText(entry.value(QLatin1String("savedAt")).toString());
        return std::optional<QString>();
    });
}

} // namespace brevora
