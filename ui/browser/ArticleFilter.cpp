/*
 * The sidebar's search test. The query is folded once at construction, and each entry's folded
 * title and its stored summary are checked for it as plain byte substrings.
 */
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
    // Null when the index holds no texts for this exact version of the entry; the summary then
    // counts as empty, so only the title is searched.
    const ArticleSearchIndex::Texts *texts = m_index.textsFor(entry);
    return matchesSearch(ArticleSearchIndex::folded(entry.title),
                         texts != nullptr ? m_index.summaryOf(*texts) : QByteArray(), m_query);
}

bool ArticleFilter::matchesSearch(QByteArrayView foldedTitle, QByteArrayView foldedSummary,
                                  QByteArrayView foldedQuery)
{
    // A match in either field is enough; an empty folded query matches every text.
    return ArticleSearchIndex::contains(foldedTitle, foldedQuery) ||
           ArticleSearchIndex::contains(foldedSummary, foldedQuery);
}

} // namespace brevora
