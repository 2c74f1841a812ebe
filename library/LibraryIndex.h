#pragma once

#include "library/ArticleEntry.h"
#include "library/GroupIndex.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace brevora {

// The three groupings of the live articles at one moment, each shared and never changed.
struct Groupings
{
    ArticleGroupingRef bySite;
    ArticleGroupingRef byCategory;
    ArticleGroupingRef byTag;
};

// The live articles filed by site, by category and by tag. A change to one article is applied to the three
// groupings directly, with the same result as filing every live article again in insertion order.
class LibraryIndex
{
public:
    LibraryIndex();

    // The host an article is filed under, or none when its address has no host.
    static std::optional<QString> siteOf(const QString &url);

    // Files these articles, given in insertion order, in place of everything filed before.
    void reset(const QList<ArticleEntryRef> &entries);
    // The article at url is now entry, or no longer live when entry is null.
    void apply(const QString &url, const ArticleEntryRef &entry);

    Groupings snapshot() const;
    qsizetype size() const { return m_live.size(); }

    // One shared copy of each distinct name (hosts, categories, tags repeat across many articles).
    QString intern(const QString &text);

private:
    QHash<QString, ArticleEntryRef> m_live;
    QSet<QString> m_names;
    GroupIndex m_sites;
    GroupIndex m_categories;
    GroupIndex m_tags;
};

} // namespace brevora
