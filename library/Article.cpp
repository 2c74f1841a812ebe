/*
 * Converts an Article to and from a keyed JSON object, and turns its tags into one comma-joined
 * text and back. toJson writes every field under a fixed key and adds the modified date only when
 * one is set. fromJson reads the same keys back and stops at the first one whose value has the
 * wrong type, with an error naming that key. Texts, tags and the favourite mark are required; the
 * date may be absent, but it must parse when present.
 */
#include "library/Article.h"

#include <QJsonArray>

namespace brevora {

namespace {

const QString urlKey = QStringLiteral("url");
const QString hostKey = QStringLiteral("host");
const QString titleKey = QStringLiteral("title");
const QString articleKey = QStringLiteral("article");
const QString summaryKey = QStringLiteral("summary");
const QString categoryKey = QStringLiteral("category");
const QString subcategoryKey = QStringLiteral("subcategory");
const QString modifiedDateKey = QStringLiteral("modifiedDate");
const QString tagsKey = QStringLiteral("tags");
const QString isFavoriteKey = QStringLiteral("isFavorite");

// kind is the expected type in words: missing(tagsKey, "a list") reads: the article's "tags" is
// missing or not a list. An absent key reads as an undefined value, so one message covers both
// cases.
Error missing(const QString &key, const char *kind)
{
    return Error{QStringLiteral("the article's \"%1\" is missing or not %2").arg(key, QLatin1String(kind))};
}

} // namespace

Article Article::placeholder(const QString &url)
{
    Article article;
    article.url = url;
    return article;
}

QJsonObject Article::toJson() const
{
    QJsonObject object{
        {urlKey, url},
        {hostKey, host},
        {titleKey, title},
        {articleKey, article},
        {summaryKey, summary},
        {categoryKey, category},
        {subcategoryKey, subcategory},
        {tagsKey, QJsonArray::fromStringList(tags)},
        {isFavoriteKey, isFavorite},
    };
    if (modifiedDate) {
        // Stored in UTC with milliseconds, so fromJson reads back the same instant to the
        // millisecond.
        object.insert(modifiedDateKey, modifiedDate->toUTC().toString(Qt::ISODateWithMs));
    }
    return object;
}

Result<Article> Article::fromJson(const QJsonObject &object)
{
    Article result;
    // Each key is paired with the field it fills, so one loop checks all seven texts; this order
    // decides which bad key is reported first.
    const std::pair<const QString &, QString *> texts[] = {
        {urlKey, &result.url},
        {hostKey, &result.host},
        {titleKey, &result.title},
        {articleKey, &result.article},
        {summaryKey, &result.summary},
        {categoryKey, &result.category},
        {subcategoryKey, &result.subcategory},
    };
    for (const auto &[key, field] : texts) {
        const QJsonValue value = object.value(key);
        if (!value.isString()) {
            return missing(key, "a text");
        }
        *field = value.toString();
    }
    const QJsonValue tags = object.value(tagsKey);
    if (!tags.isArray()) {
        return missing(tagsKey, "a list");
    }
    // An empty array is accepted and gives no tags; a single element that is not a text rejects
    // the whole article.
    for (const QJsonValue &tag : tags.toArray()) {
        if (!tag.isString()) {
            return missing(tagsKey, "a list of texts");
        }
        result.tags.append(tag.toString());
    }
    const QJsonValue favorite = object.value(isFavoriteKey);
    if (!favorite.isBool()) {
        return missing(isFavoriteKey, "true or false");
    }
    result.isFavorite = favorite.toBool();
    // Tested with contains, so an absent date passes; a present value that is not a string reads
    // as an empty text, fails to parse and is reported.
    if (object.contains(modifiedDateKey)) {
        const QDateTime date =
            QDateTime::fromString(object.value(modifiedDateKey).toString(), Qt::ISODateWithMs);
        if (!date.isValid()) {
            return missing(modifiedDateKey, "a date");
        }
        result.modifiedDate = date;
    }
    return result;
}

QString joinTags(const QStringList &tags)
{
    return tags.join(u',');
}

QStringList splitTags(const QString &text)
{
    // joinTags of ["a", "b"] gives "a,b"; splitTags of "a,,b" gives ["a", "b"]. A tag holding a
    // comma therefore comes back as two tags.
    return text.split(u',', Qt::SkipEmptyParts);
}

} // namespace brevora
