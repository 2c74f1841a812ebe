#pragma once

#include "library/ArticleCache.h"

#include <QList>
#include <QPair>
#include <QString>

namespace brevora::test {

// A grouping written out as (name, articles) in order, each article as the fields a listing shows.
struct ListedArticle
{
    QString url;
    QString host;
    QString title;
    QString category;
    QString subcategory;
    QStringList tags;
    bool isFavorite = false;
    friend bool operator==(const ListedArticle &, const ListedArticle &) = default;
};
using Listing = QList<QPair<QString, QList<ListedArticle>>>;

struct NaiveGroupings
{
    Listing bySite;
    Listing byCategory;
    Listing byTag;
};

// The groupings rebuilt the slow, obvious way: every live address in insertion order, each looked up on its
// own, three times over. The reference the store's groupings must always equal.
NaiveGroupings naiveGroupings(ArticleCache &cache);

Listing listing(const ArticleGrouping &grouping);

// Readable form for test failure messages.
std::string describe(const Listing &listing);

} // namespace brevora::test
