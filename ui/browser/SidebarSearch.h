#pragma once

#include "ui/browser/ArticleSearchIndex.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace brevora {

class ArticleCache;

// Which of the sidebar's articles the search field and the favourites filter keep. The GUI thread never
// searches: each new query is run on a worker thread over the index (whose summaries wait in a scratch file,
// not in memory), and its answer is taken in when it is ready; a newer query stops an older one still
// running. The answers to recent queries are kept, so a query typed on from an earlier one only looks at that
// one's matches, and a query asked again is answered at once. The listings carry no summaries: they are read
// on a worker thread, only those of articles written since the last look.
class SidebarSearch : public QObject
{
    Q_OBJECT

public:
    // A mark per slot for the articles kept; none when the filter keeps everything.
    using Marks = std::optional<std::vector<uint8_t>>;
    struct Outcome
    {
        // False while the answer is being looked for: answerReady tells when to ask again.
        bool ready = true;
        Marks kept;
    };

    explicit SidebarSearch(ArticleCache &store, QObject *parent = nullptr);
    ~SidebarSearch() override;

    // The listed articles, each at its slot: the texts of articles no longer listed are forgotten and the
    // summaries not read yet are read.
    void setEntries(std::vector<ArticleEntryRef> entries)
    {
        setEntries(std::make_shared<const std::vector<ArticleEntryRef>>(std::move(entries)));
    }
    // The same, shared with the sidebar's tree.
    void setEntries(std::shared_ptr<const std::vector<ArticleEntryRef>> entries);
    // The articles the filter keeps, when that is known without a search; otherwise the search starts.
    Outcome kept(const QString &searchText, bool favouritesOnly);
    // Until the answer is ready after new entries: the articles the last answer given kept, by their place
    // in the library, with the favourites filter as it is now.
    Marks lastKept(bool favouritesOnly) const;
    // The search text asks for a search (it has more than blanks).
    bool searches(const QString &searchText) const;
    // Every listed article's summary has been read.
    bool isComplete() const { return m_indexGeneration == m_generation; }
    // No summary read or search is running or waiting to.
    bool isSettled() const { return !m_reading && !m_searching; }
    // Waits for a read or search in progress; what it found is taken in by the event loop afterwards.
    void waitForWork();

signals:
    // Summaries were taken in: the same search may now keep other articles.
    void summariesRead();
    void completed();
    // The answer to the query last asked for is ready.
    void answerReady();

private:
    struct Answer
    {
        QByteArray query;
        std::vector<int> places;
    };
    using Found = std::optional<std::vector<int>>;

    void startRead();
    void finishRead();
    void startSearch();
    void finishSearch();
    const Answer *answerTo(const QByteArray &foldedQuery) const;
    Marks marks(const std::vector<int> *places, bool favouritesOnly) const;

    ArticleCache &m_store;
    std::shared_ptr<const std::vector<ArticleEntryRef>> m_entries;
    quint64 m_generation = 0;
    // The index and the generation of entries it was brought up to.
    std::shared_ptr<const ArticleSearchIndex> m_index;
    quint64 m_indexGeneration = 0;
    // The answers for the current entries and index, newest last.
    std::deque<Answer> m_answers;
    // The last answer given (its places among its entries); none when it kept all.
    struct Given
    {
        std::shared_ptr<const std::vector<ArticleEntryRef>> entries;
        std::vector<int> places;
    };
    std::optional<Given> m_lastKept;

    QFutureWatcher<std::shared_ptr<const ArticleSearchIndex>> m_read;
    bool m_reading = false;
    quint64 m_readGeneration = 0;

    QFutureWatcher<Found> m_search;
    bool m_searching = false;
    QByteArray m_searchQuery;
    quint64 m_searchGeneration = 0;
    std::shared_ptr<const ArticleSearchIndex> m_searchIndex;
    // The query asked for last; empty when none waits for an answer.
    QByteArray m_wanted;
    // Raised with every query asked for, so a search for an older one stops.
    std::shared_ptr<std::atomic<quint64>> m_latestQuery = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace brevora
