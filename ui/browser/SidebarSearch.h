#pragma once

#include "ui/browser/ArticleSearchIndex.h"
#include "ui/browser/FoldedSummaries.h"

#include <QFutureWatcher>
#include <QObject>

#include <deque>
#include <optional>
#include <vector>

namespace brevora {

class ArticleCache;

// Which of the sidebar's articles the search field and the favourites filter keep. Holds the listed
// articles' folded titles and summaries and the answers to recent queries, so a query typed on from an
// earlier one only looks at that one's matches. The listings carry no summaries: they are read on a worker
// thread, only those of articles written since the last look. Until its summary arrives, a new article is
// searched by its title, and one written again by its new title and its last summary.
class SidebarSearch : public QObject
{
    Q_OBJECT

public:
    explicit SidebarSearch(ArticleCache &store, QObject *parent = nullptr);
    ~SidebarSearch() override;

    // The listed articles, each at its slot: the texts of articles no longer listed are forgotten and the
    // summaries not read yet are read.
    void setEntries(std::vector<ArticleEntryRef> entries);
    // A mark per slot for the articles kept; none when the filter keeps everything.
    std::optional<std::vector<uint8_t>> kept(const QString &searchText, bool favouritesOnly);
    // The search text asks for a search (it has more than blanks).
    bool searches(const QString &searchText) const;
    // Every listed article's summary has been read.
    bool isComplete() const { return m_staleTexts == 0; }
    // Waits for a summary read in progress; its summaries are taken in by the event loop afterwards.
    void waitForRead();

signals:
    // Summaries were taken in: the same search may now keep other articles.
    void summariesRead();
    void completed();

private:
    struct Answer
    {
        QByteArray query;
        std::vector<int> places;
    };

    void lookForStaleTexts();
    void startRead(std::vector<ArticleEntryRef> stale);
    void finishRead();
    const std::vector<int> &matches(const QByteArray &foldedQuery);

    ArticleCache &m_store;
    std::vector<ArticleEntryRef> m_entries;
    ArticleSearchIndex m_index;
    // The texts last read for each slot's article, which may be those of an older version.
    std::vector<const ArticleSearchIndex::Texts *> m_textsOfSlot;
    qsizetype m_staleTexts = 0;
    std::deque<Answer> m_answers;

    QFutureWatcher<std::optional<FoldedSummaries::ByPosition>> m_read;
    std::vector<ArticleEntryRef> m_readEntries;
};

} // namespace brevora
