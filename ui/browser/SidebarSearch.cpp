#include "ui/browser/SidebarSearch.h"

#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "ui/browser/ArticleFilter.h"

#include <QtConcurrent>

namespace brevora {

namespace {

// Up to this many articles written since the last look have their own rows read; more (the first delivery,
// a reload) are read with every summary of the file.
constexpr size_t rowsReadOneByOne = 64;
// Answers kept for narrowing.
constexpr size_t answersKept = 16;

std::optional<FoldedSummaries::ByPosition> readSummaries(ArticleCache &store,
                                                         const std::optional<std::vector<qint64>> &positions)
{
    const QString path = store.databasePath();
    if (path.isEmpty()) {
        // No file to read: the titles alone are searched.
        return FoldedSummaries::ByPosition{};
    }
    Result<FoldedSummaries::ByPosition> read =
        positions ? FoldedSummaries::read(path, *positions) : FoldedSummaries::readAll(path);
    if (!read) {
        ConsoleSink::log(QStringLiteral("Could not read the summaries for the search: ") +
                         read.error().description);
        return std::nullopt;
    }
    return std::move(read).value();
}

} // namespace

SidebarSearch::SidebarSearch(ArticleCache &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&m_read, &QFutureWatcherBase::finished, this, &SidebarSearch::finishRead);
}

SidebarSearch::~SidebarSearch()
{
    waitForRead();
}

void SidebarSearch::waitForRead()
{
    if (m_read.isRunning()) {
        m_read.waitForFinished();
    }
}

void SidebarSearch::setEntries(std::vector<ArticleEntryRef> entries)
{
    m_entries = std::move(entries);
    m_index.retainOnly(m_entries);
    lookForStaleTexts();
}

void SidebarSearch::lookForStaleTexts()
{
    std::vector<ArticleEntryRef> stale;
    for (const ArticleEntryRef &entry : m_entries) {
        if (!m_index.isCurrent(*entry)) {
            stale.push_back(entry);
        }
    }
    const qsizetype staleCount = qsizetype(stale.size());
    // A read in progress is followed by another look at what is still stale.
    if (!stale.empty() && !m_read.isRunning()) {
        startRead(std::move(stale));
    }
    m_textsOfSlot.assign(m_entries.size(), nullptr);
    for (size_t slot = 0; slot < m_entries.size(); ++slot) {
        m_textsOfSlot[slot] = m_index.lastTextsAt(m_entries[slot]->position);
    }
    const bool wasComplete = m_staleTexts == 0;
    m_staleTexts = staleCount;
    m_answers.clear();
    if (m_staleTexts == 0 && !wasComplete) {
        emit completed();
    }
}

void SidebarSearch::startRead(std::vector<ArticleEntryRef> stale)
{
    std::optional<std::vector<qint64>> positions;
    if (stale.size() <= rowsReadOneByOne) {
        positions.emplace();
        for (const ArticleEntryRef &entry : stale) {
            positions->push_back(entry->position);
        }
    }
    // Entries delivered before the read starts were written before it, so the summaries it reads are at
    // least that new; an article written meanwhile arrives as a new entry and is read again.
    m_readEntries = std::move(stale);
    ArticleCache *store = &m_store;
    m_read.setFuture(QtConcurrent::run(
        [store, positions = std::move(positions)] { return readSummaries(*store, positions); }));
}

void SidebarSearch::finishRead()
{
    std::optional<FoldedSummaries::ByPosition> summaries = m_read.future().takeResult();
    for (const ArticleEntryRef &entry : m_readEntries) {
        // Without a summary (the read failed, or the row is gone) the title alone is searched.
        QByteArray summary;
        if (summaries) {
            const auto found = summaries->find(entry->position);
            if (found != summaries->end()) {
                summary = std::move(found->second);
            }
        }
        m_index.storeFolded(entry, std::move(summary));
    }
    m_readEntries.clear();
    m_index.retainOnly(m_entries);
    lookForStaleTexts();
    emit summariesRead();
}

bool SidebarSearch::searches(const QString &searchText) const
{
    return !ArticleFilter(searchText, false, m_index).foldedQuery().isEmpty();
}

std::optional<std::vector<uint8_t>> SidebarSearch::kept(const QString &searchText, bool favouritesOnly)
{
    const ArticleFilter filter(searchText, favouritesOnly, m_index);
    if (filter.isOff()) {
        return std::nullopt;
    }
    std::vector<uint8_t> kept(m_entries.size(), 0);
    // Of the articles the search keeps, the favourites test decides.
    const auto keep = [&](int slot) {
        kept[size_t(slot)] = filter.matchesFavourites(*m_entries[size_t(slot)]) ? 1 : 0;
    };
    if (filter.foldedQuery().isEmpty()) {
        for (int slot = 0; slot < int(m_entries.size()); ++slot) {
            keep(slot);
        }
    } else {
        for (const int slot : matches(filter.foldedQuery())) {
            keep(slot);
        }
    }
    return kept;
}

const std::vector<int> &SidebarSearch::matches(const QByteArray &foldedQuery)
{
    const Answer *narrowest = nullptr;
    for (const Answer &answer : m_answers) {
        if (answer.query == foldedQuery) {
            return answer.places;
        }
        if (QByteArrayView(foldedQuery).contains(answer.query) &&
            (narrowest == nullptr || answer.places.size() < narrowest->places.size())) {
            narrowest = &answer;
        }
    }
    std::vector<int> found;
    ArticleSearchIndex::PairSignature queryPairs{};
    ArticleSearchIndex::addPairs(queryPairs, foldedQuery);
    const auto test = [&](int slot) {
        const ArticleEntry &entry = *m_entries[size_t(slot)];
        const ArticleSearchIndex::Texts *texts = m_textsOfSlot[size_t(slot)];
        if (texts != nullptr && texts->entry.get() != &entry) {
            // Written again since its summary was read: until the new summary arrives the last one is
            // searched with the new title, so a kept article does not drop out of the list meanwhile.
            if (ArticleFilter::matchesSearch(nullptr, entry, foldedQuery) ||
                ArticleSearchIndex::contains(texts->summary, foldedQuery)) {
                found.push_back(slot);
            }
            return;
        }
        if (texts != nullptr && !ArticleSearchIndex::mayContain(texts->pairs, queryPairs)) {
            return;
        }
        if (ArticleFilter::matchesSearch(texts, entry, foldedQuery)) {
            found.push_back(slot);
        }
    };
    if (narrowest != nullptr) {
        for (const int slot : narrowest->places) {
            test(slot);
        }
    } else {
        for (int slot = 0; slot < int(m_entries.size()); ++slot) {
            test(slot);
        }
    }
    if (m_answers.size() == answersKept) {
        m_answers.pop_front();
    }
    m_answers.push_back(Answer{foldedQuery, std::move(found)});
    return m_answers.back().places;
}

} // namespace brevora
