/*
 * Reads Brevora's own library export. articlesOf requires a root object with the right format
 * name, a whole version of at least 1 that is no newer than this build's, and an article list.
 * parseLibraryJson then rebuilds each article by laying the entry's fields over a placeholder's
 * encoding and decoding the result with Article::fromJson. Elements that fail are skipped, and the
 * rest are collected in an ImportResult.
 */
#include "exchange/LibraryJsonImport.h"

#include "exchange/ImportAddress.h"
#include "exchange/ImportJson.h"
#include "exchange/LibraryJsonFormat.h"

#include <QJsonArray>
#include <QJsonObject>

namespace brevora {

namespace {

Result<QJsonArray> articlesOf(const QJsonDocument &document)
{
    // object() on a document that is not an object gives an empty object, so root can be built
    // before isObject is checked.
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(libraryJson::formatKey).toString() != libraryJson::formatName) {
        return Error{QStringLiteral("it is JSON but not a Brevora library export (no \"%1\": \"%2\")")
                         .arg(libraryJson::formatKey, libraryJson::formatName)};
    }
    const QJsonValue version = root.value(libraryJson::versionKey);
    // Rejects values that are not numbers; 1.5 fails because toInt gives 0 for a fraction, and 0
    // or any negative number fails the last test.
    if (!version.isDouble() || version.toDouble() != version.toInt() || version.toInt() < 1) {
        return Error{QStringLiteral("its \"%1\" is not a format version").arg(libraryJson::versionKey)};
    }
    if (version.toInt() > libraryJson::version) {
        return Error{QStringLiteral("it was written in format version %1 by a newer Brevora; this one reads "
                                    "version %2")
                         .arg(version.toInt())
                         .arg(libraryJson::version)};
    }
    if (!root.value(libraryJson::articlesKey).isArray()) {
        return Error{QStringLiteral("its \"%1\" is not a list").arg(libraryJson::articlesKey)};
    }
    return root.value(libraryJson::articlesKey).toArray();
}

} // namespace

Result<ImportResult> parseLibraryJson(QByteArrayView bytes)
{
    const Result<QJsonDocument> document = readImportJson(bytes);
    if (!document) {
        return document.error();
    }
    const Result<QJsonArray> articles = articlesOf(document.value());
    if (!articles) {
        return articles.error();
    }
    ImportResult result(ImportFormat::json);
    for (qsizetype i = 0; i < articles.value().size(); ++i) {
        const ImportPlace place = ImportPlace::entry(i + 1);
        if (!articles.value().at(i).isObject()) {
            result.skip(place, QStringLiteral("not an object"));
            continue;
        }
        const QJsonObject entry = articles.value().at(i).toObject();
        // The trimmed text itself becomes the stored url; importAddress only decides whether the
        // entry is kept.
        const QString url = entry.value(QLatin1String("url")).toString().trimmed();
        if (const Result<QString> address = importAddress(url); !address) {
            result.skip(place, address.error().description);
            continue;
        }
        // Starting from the placeholder's encoding gives every key a value, so an entry that
        // leaves a field out decodes with the placeholder's value for it.
        QJsonObject complete = Article::placeholder(url).toJson();
        for (auto field = entry.begin(); field != entry.end(); ++field) {
            complete.insert(field.key(), field.value());
        }
        // Written last so the entry's own untrimmed url cannot replace the trimmed one.
        complete.insert(QLatin1String("url"), url);
        // When decoding fails, only this entry is skipped, with fromJson's reason.
        Result<Article> article = Article::fromJson(complete);
        if (!article) {
            result.skip(place, article.error().description);
            continue;
        }
        // A url repeated by a later entry is skipped by add, which names the first entry that held
        // it.
        result.add({std::move(article).value(), place});
    }
    return std::move(result).finished();
}

} // namespace brevora
