/*
 * Shared reader for JSON exports that are a flat list of link objects. It parses the document and
 * requires an array. For each element it validates "url" with importAddress, lets the format's
 * fill callback complete or reject the placeholder article, cleans the title and tags, and hands
 * the link to ImportResult::add, which drops repeated addresses.
 */
#include "exchange/JsonLinks.h"

#include "exchange/ImportAddress.h"
#include "exchange/ImportJson.h"
#include "exchange/ImportText.h"

#include <QJsonArray>

namespace brevora {

Result<ImportResult>
readJsonLinks(QByteArrayView bytes, ImportFormat format,
              const std::function<std::optional<QString>(const QJsonObject &entry, Article &link)> &fill)
{
    const Result<QJsonDocument> document = readImportJson(bytes);
    if (!document) {
        return document.error();
    }
    if (!document.value().isArray()) {
        return Error{QStringLiteral("it is JSON but not a list of links")};
    }
    ImportResult result(format);
    const QJsonArray entries = document.value().array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Entries are numbered from 1, so the third element is reported as entry 3.
        const ImportPlace place = ImportPlace::entry(i + 1);
        if (!entries.at(i).isObject()) {
            result.skip(place, QStringLiteral("not an object"));
            continue;
        }
        const QJsonObject entry = entries.at(i).toObject();
        const Result<QString> address = importAddress(entry.value(QLatin1String("url")).toString());
        if (!address) {
            result.skip(place, address.error().description);
            continue;
        }
        Article link = Article::placeholder(address.value());
        // fill runs before the cleaning, so any title and tags it sets are cleaned the same way
        // for every format.
        if (const std::optional<QString> reason = fill(entry, link)) {
            result.skip(place, *reason);
            continue;
        }
        link.title = cleanTitle(link.title, link.url);
        link.tags = cleanTags(link.tags);
        result.add({std::move(link), place});
    }
    // finished turns a link overflow into the error, and the links collected so far are not
    // returned.
    return std::move(result).finished();
}

} // namespace brevora
