/*
 * Decides which listed articles the search text and the favourites filter keep, without searching
 * on the GUI thread. setEntries swaps in a new listing and starts a read on a worker; finishRead
 * takes in the index and reads again when newer entries arrived meanwhile. kept answers at once
 * from a stored answer, or records the wanted query and starts a search; finishSearch stores the
 * result and either emits answerReady or starts the next search. A shared counter is raised
 * whenever the entries, the index or the wanted query changes, and a running scan stops as soon as
 * it no longer matches its ticket.
 */
#include "ui/browser/SidebarSearch.h"

#include "base/ReleaseOnWorker.h"
#include "library/ArticleCache.h"
#include "platform/CacheFolder.h"
#include "ui/browser/SearchIndexUpdate.h"
#include "ui/browser/SummaryScan.h"

#include <QtConcurrent>

#include <algorithm>

namespace brevora {

namespace {

// Answers kept for narrowing.
constexpr size_t answersKept = 16;

// Stands in for the index until the first read finishes, so a search can run before then; it is
// one shared object, so finishSearch can compare pointers to see that the index is unchanged.
const std::shared_ptr<const ArticleSearchIndex> &emptyIndex()
{
    static const auto empty = std::make_shared<const ArticleSearchIndex>();
    return empty;
}

} // namespace

SidebarSearch::SidebarSearch(ArticleCache &store, QObject *parent)
    : QObject(parent), m_store(store), m_entries(std::make_shared<const std::vector<ArticleEntryRef>>())
{
    connect(&m_read, &QFutureWatcherBase::finished, this, &SidebarSearch::finishRead);
    connect(&m_search, &QFutureWatcherBase::finished, this, &SidebarSearch::finishSearch);
}

SidebarSearch::~SidebarSearch()
{
    // Raising the counter makes a running scan's stop test true, so the wait below is short.
    m_latestQuery->fetch_add(1);
    waitForWork();
}

void SidebarSearch::waitForWork()
{
    if (m_read.isRunning()) {
        m_read.waitForFinished();
    }
    if (m_search.isRunning()) {
        m_search.waitForFinished();
    }
}

void SidebarSearch::setEntries(std::shared_ptr<const std::vector<ArticleEntryRef>> entries)
{
    releaseOnWorker(std::exchange(m_entries, std::move(entries)));
    ++m_generation;
    // Stored answers hold slots into the old entries, so none of them applies any more.
    m_answers.clear();
    // A search over the entries before is of no use now.
    m_latestQuery->fetch_add(1);
    // While a read runs it is not restarted; finishRead sees the newer generation and reads again.
    if (!m_reading) {
        startRead();
    }
}

void SidebarSearch::startRead()
{
    m_reading = true;
    m_readGeneration = m_generation;
    // Entries delivered before the read starts were written before it, so the summaries it reads are at
    // least that new; an article written meanwhile arrives as a new entry and is read again.
    m_read.setFuture(QtConcurrent::run([store = &m_store, previous = m_index, entries = m_entries] {
        return SearchIndexUpdate::run(previous, *entries, store->databasePath(), platform::cachesFolder());
    }));
}

void SidebarSearch::finishRead()
{
    m_reading = false;
    // The index before holds entries no longer listed, which a worker frees.
    releaseOnWorker(std::exchange(m_index, m_read.future().takeResult()));
    m_indexGeneration = m_readGeneration;
    // Answers were found over the old index and may miss articles whose summaries were just read.
    m_answers.clear();
    m_latestQuery->fetch_add(1);
    if (m_indexGeneration != m_generation) {
        startRead();
    } else {
        emit completed();
    }
    emit summariesRead();
}

bool SidebarSearch::searches(const QString &searchText) const
{
    return !ArticleSearchIndex::folded(searchText).isEmpty();
}

SidebarSearch::Outcome SidebarSearch::kept(const QString &searchText, bool favouritesOnly)
{
    const QByteArray query = ArticleSearchIndex::folded(searchText);
    if (query.isEmpty()) {
        m_wanted.clear();
        m_latestQuery->fetch_add(1);
        releaseOnWorker(std::exchange(m_lastKept, std::nullopt));
        return Outcome{true, marks(nullptr, favouritesOnly)};
    }
    if (const Answer *answer = answerTo(query)) {
        m_wanted.clear();
        releaseOnWorker(std::exchange(m_lastKept, Given{m_entries, answer->places}));
        return Outcome{true, marks(&answer->places, favouritesOnly)};
    }
    // The counter is raised only for a different query, so asking again for the query being
    // searched does not stop that search.
    if (m_wanted != query) {
        m_wanted = query;
        m_latestQuery->fetch_add(1);
    }
    // A search already running is left to finish; finishSearch then starts one for m_wanted.
    if (!m_searching) {
        startSearch();
    }
    return Outcome{false, std::nullopt};
}

SidebarSearch::Marks SidebarSearch::lastKept(bool favouritesOnly) const
{
    if (!m_lastKept) {
        return marks(nullptr, favouritesOnly);
    }
    // Slots are only valid for the entries they were taken from; otherwise the kept articles are
    // matched by position. Example: kept slots {0, 2} at positions 10 and 30, new positions 5, 10,
    // 30: marks are [0, 1, 1].
    if (m_lastKept->entries == m_entries) {
        return marks(&m_lastKept->places, favouritesOnly);
    }
    std::vector<qint64> positions;
    positions.reserve(m_lastKept->places.size());
    for (const int slot : m_lastKept->places) {
        positions.push_back((*m_lastKept->entries)[size_t(slot)]->position);
    }
    std::sort(positions.begin(), positions.end());
    std::vector<uint8_t> kept(m_entries->size(), 0);
    for (size_t slot = 0; slot < kept.size(); ++slot) {
        const ArticleEntry &entry = *(*m_entries)[slot];
        kept[slot] = (!favouritesOnly || entry.isFavorite) &&
                     std::binary_search(positions.begin(), positions.end(), entry.position);
    }
    return kept;
}

SidebarSearch::Marks SidebarSearch::marks(const std::vector<int> *places, bool favouritesOnly) const
{
    // No search and no favourites filter: no marks at all, which means every article is kept.
    if (places == nullptr && !favouritesOnly) {
        return std::nullopt;
    }
    const std::vector<ArticleEntryRef> &entries = *m_entries;
    std::vector<uint8_t> kept(entries.size(), 0);
    // Of the articles the search keeps, the favourites test decides.
    const auto keep = [&](size_t slot) { kept[slot] = !favouritesOnly || entries[slot]->isFavorite; };
    if (places == nullptr) {
        for (size_t slot = 0; slot < entries.size(); ++slot) {
            keep(slot);
        }
    } else {
        for (const int slot : *places) {
            keep(size_t(slot));
        }
    }
    return kept;
}

const SidebarSearch::Answer *SidebarSearch::answerTo(const QByteArray &foldedQuery) const
{
    for (const Answer &answer : m_answers) {
        if (answer.query == foldedQuery) {
            return &answer;
        }
    }
    return nullptr;
}

void SidebarSearch::startSearch()
{
    m_searching = true;
    m_searchQuery = m_wanted;
    m_searchGeneration = m_generation;
    m_searchIndex = m_index ? m_index : emptyIndex();
    // A query that holds an earlier one finds only articles that one found.
    const Answer *narrowest = nullptr;
    for (const Answer &answer : m_answers) {
        if (QByteArrayView(m_searchQuery).contains(answer.query) &&
            (narrowest == nullptr || answer.places.size() < narrowest->places.size())) {
            narrowest = &answer;
        }
    }
    std::optional<std::vector<int>> candidates;
    if (narrowest != nullptr) {
        candidates = narrowest->places;
    }
    m_search.setFuture(
        QtConcurrent::run([index = m_searchIndex, entries = m_entries, candidates = std::move(candidates),
                           query = m_searchQuery, latest = m_latestQuery, ticket = m_latestQuery->load()] {
            return SummaryScan::run(*index, *entries, candidates ? &*candidates : nullptr, query,
                                    [&] { return latest->load() != ticket; });
        }));
}

void SidebarSearch::finishSearch()
{
    m_searching = false;
    Found found = m_search.future().takeResult();
    const auto &index = m_index ? m_index : emptyIndex();
    // The result is stored only when the scan was not stopped and ran over the current entries and
    // index; answers are evicted oldest first once answersKept (16) are held.
    if (found && m_searchGeneration == m_generation && m_searchIndex == index && !answerTo(m_searchQuery)) {
        if (m_answers.size() == answersKept) {
            m_answers.pop_front();
        }
        m_answers.push_back(Answer{m_searchQuery, std::move(*found)});
    }
    releaseOnWorker(std::move(m_searchIndex));
    // An empty m_wanted means kept has answered since, so nobody waits for a result.
    if (m_wanted.isEmpty()) {
        return;
    }
    if (answerTo(m_wanted) != nullptr) {
        emit answerReady();
    } else {
        startSearch();
    }
}

} // namespace brevora
