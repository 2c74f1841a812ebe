#include "ui/browser/ArticleFilter.h"

namespace brevora {

ArticleFilter::ArticleFilter(const QString &searchText, bool favouritesOnly, const ArticleSearchIndex &index)
    : m_query(ArticleSearchIndex::folded(searchText)), m_favouritesOnly(favouritesOnly), m_index(index)
{}

bool ArticleFilter::matchesSearch(const ArticleEntry &entry) const
{
    if (m_query.isEmpty()) {
        return true;
    }
    return matchesSearch(m_index.textsFor(entry), entry, m_query);
}

bool ArticleFilter::matchesSearch(const ArticleSearchIndex::Texts *texts, const ArticleEntry &entry,
                                  QByteArrayView foldedQuery)
{
    if (texts == nullptr) {
        return ArticleSearchIndex::contains(ArticleSearchIndex::folded(entry.title), foldedQuery);
    }
    return ArticleSearchIndex::contains(texts->title, foldedQuery) ||
           ArticleSearchIndex::contains(texts->summary, foldedQuery);
}

} // namespace brevora
