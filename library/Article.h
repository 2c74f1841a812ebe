#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brevora {

// One stored article. Its identity is its address: hashing uses url alone, equality compares every field.
struct Article
{
    QString url;
    QString host;
    QString title;
    QString article;
    QString summary;
    QString category;
    QString subcategory;
    std::optional<QDateTime> modifiedDate;
    QStringList tags;
    bool isFavorite = false;

    // A new link before anything is known about it.
    static Article placeholder(const QString &url);

    // The keyed encoding: one key per field name; "modifiedDate" only when present.
    QJsonObject toJson() const;
    static Result<Article> fromJson(const QJsonObject &object);

    friend bool operator==(const Article &, const Article &) = default;
};

// Tags are stored as one text joined with commas; reading drops empty pieces.
QString joinTags(const QStringList &tags);
QStringList splitTags(const QString &text);

inline size_t qHash(const Article &article, size_t seed = 0)
{
    return qHash(article.url, seed);
}

} // namespace brevora

template <>
struct std::hash<brevora::Article>
{
    size_t operator()(const brevora::Article &article) const { return qHash(article.url); }
};
