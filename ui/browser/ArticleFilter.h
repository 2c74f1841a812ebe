#pragma once

#include "library/ArticleEntry.h"
#include "ui/browser/ArticleSearchIndex.h"

#include <QString>

namespace brevora {

// Which articles the sidebar shows: those whose title, or failing that whose summary, contains the search
// text (both lower-cased, plain substring), and only favourites when the favourites filter is on. The
// sidebar's model asks this for every decision; groups keep the articles it keeps, in their order.
class ArticleFilter
{
public:
    ArticleFilter(const QString &searchText, bool favouritesOnly, const ArticleSearchIndex &index);

    bool isOff() const { return m_query.isEmpty() && !m_favouritesOnly; }
    bool keeps(const ArticleEntry &entry) const { return matchesFavourites(entry) && matchesSearch(entry); }
    bool matchesFavourites(const ArticleEntry &entry) const { return !m_favouritesOnly || entry.isFavorite; }
    bool matchesSearch(const ArticleEntry &entry) const;
    const QByteArray &foldedQuery() const { return m_query; }

    // The search test on folded texts; an article whose summary is not read yet has an empty one.
    static bool matchesSearch(QByteArrayView foldedTitle, QByteArrayView foldedSummary,
                              QByteArrayView foldedQuery);

private:
    QByteArray m_query;
    bool m_favouritesOnly;
    const ArticleSearchIndex &m_index;
};

} // namespace brevora
