#pragma once

#include "library/ArticleEntry.h"
#include "library/ByteHash.h"
#include "library/GroupIndex.h"
#include "library/NameTable.h"

#include <unordered_map>
#include <vector>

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

    // The host an article with this address (UTF-8) is filed under, shared with every article of that
    // site; empty when the address has no host.
    QString siteOf(QByteArrayView url);

    // Forgets every article filed.
    void clear();
    // Files an article that comes after every article already filed (a full read goes in insertion order).
    void append(const ArticleEntryRef &entry);
    // Files articles, in insertion order, that come after every article already filed.
    void appendAll(std::span<const ArticleEntryRef> entries);
    // The article at url is now entry, or no longer live when entry is null.
    void apply(const QString &url, const ArticleEntryRef &entry);

    Groupings snapshot() const;
    // Every live article, in no particular order.
    std::vector<ArticleEntryRef> entries() const;
    qsizetype size() const { return qsizetype(m_live.size()); }

    // The one shared copy of each name the articles are filed under.
    NameTable &names() { return m_names; }

private:
    void putLive(const ArticleEntryRef &entry);

    // Keyed by a view of the address the entry holds: each key is replaced with its entry.
    std::unordered_map<QStringView, ArticleEntryRef, StringViewHash> m_live;
    NameTable m_names;
    GroupIndex m_sites;
    GroupIndex m_categories;
    GroupIndex m_tags;
};

} // namespace brevora
