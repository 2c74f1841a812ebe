#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <tsl/ordered_map.h>

#include <memory>

namespace brevora {

// An article as the library lists it: every field of its record except the page text and the summary,
// which findArticle reads when they are needed. Entries are shared by every group that lists them.
struct ArticleEntry
{
    QString url;
    QString host;
    QString title;
    QString category;
    QString subcategory;
    QStringList tags;
    bool isFavorite = false;
    // The host the address parses to, which files the article under its site; empty when it has none.
    QString site;
    // The row's place in insertion order: groups and their articles follow it.
    qint64 position = 0;
    // When the row was first inserted, in milliseconds since the epoch (UTC); 0 when the row has no time.
    qint64 addedAt = 0;

    friend bool operator==(const ArticleEntry &, const ArticleEntry &) = default;
};

using ArticleEntryRef = std::shared_ptr<const ArticleEntry>;
using ArticleList = QList<ArticleEntryRef>;

struct QStringStdHash
{
    size_t operator()(const QString &text) const noexcept { return qHash(text); }
};

// Group name to the group's articles; names in the order they were first met, constant-time lookup.
using ArticleGrouping = tsl::ordered_map<QString, ArticleList, QStringStdHash>;
using ArticleGroupingRef = std::shared_ptr<const ArticleGrouping>;

} // namespace brevora
