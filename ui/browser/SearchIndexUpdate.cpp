#include "ui/browser/SearchIndexUpdate.h"

#include "base/ConsoleSink.h"
#include "ui/browser/FoldedSummaries.h"

#include <malloc.h>
#include <unordered_map>

namespace brevora {

namespace {

// Up to this many articles written since the last look have their own rows read.
constexpr size_t rowsReadOneByOne = 64;
// A scratch file holding this much more than its live summaries is replaced by a new one.
constexpr qint64 staleBytesAllowed = 32 * 1024 * 1024;

void report(const QString &what, const Error &error)
{
    ConsoleSink::log(what + error.description);
}

std::shared_ptr<SummaryFile> newFile(const QString &folder)
{
    Result<std::shared_ptr<SummaryFile>> file = SummaryFile::create(folder);
    if (!file) {
        // The titles alone are searched until a file can be made.
        report(QStringLiteral("Could not keep the summaries for the search: "), file.error());
        return nullptr;
    }
    return std::move(file).value();
}

} // namespace

std::shared_ptr<const ArticleSearchIndex>
SearchIndexUpdate::run(std::shared_ptr<const ArticleSearchIndex> previous,
                       const std::vector<ArticleEntryRef> &entries, const QString &databasePath,
                       const QString &folder)
{
    std::vector<ArticleEntryRef> stale;
    for (const ArticleEntryRef &entry : entries) {
        if (!previous || !previous->isCurrent(*entry)) {
            stale.push_back(entry);
        }
    }
    if (previous && stale.empty()) {
        auto same = std::make_shared<ArticleSearchIndex>(*previous);
        same->retainOnly(entries);
        return same;
    }
    const bool grownStale =
        previous && previous->file() && previous->file()->size() - previous->liveBytes() > staleBytesAllowed;
    const bool readAll = !previous || stale.size() > rowsReadOneByOne || grownStale;
    auto index = readAll ? std::make_shared<ArticleSearchIndex>(newFile(folder))
                         : std::make_shared<ArticleSearchIndex>(*previous);
    if (!readAll) {
        index->retainOnly(entries);
    }
    if (readAll) {
        // Articles listed but left unwritten by the read (their row gone, or the read failed) are searched
        // by their titles.
        stale = entries;
    }
    std::unordered_map<qint64, ArticleEntryRef> wanted;
    wanted.reserve(stale.size());
    for (const ArticleEntryRef &entry : stale) {
        wanted.emplace(entry->position, entry);
    }
    bool writeFailed = false;
    const auto sink = [&](qint64 position, const QByteArray &summary) {
        const auto found = wanted.find(position);
        if (found == wanted.end()) {
            return;
        }
        if (Status<> stored = index->storeFolded(found->second, summary); !stored && !writeFailed) {
            writeFailed = true;
            report(QStringLiteral("Could not keep the summaries for the search: "), stored.error());
        }
        wanted.erase(found);
    };
    if (!databasePath.isEmpty()) {
        std::vector<qint64> positions;
        if (!readAll) {
            for (const ArticleEntryRef &entry : stale) {
                positions.push_back(entry->position);
            }
        }
        const Status<> read = readAll ? FoldedSummaries::readAll(databasePath, sink)
                                      : FoldedSummaries::read(databasePath, positions, sink);
        if (!read) {
            report(QStringLiteral("Could not read the summaries for the search: "), read.error());
        }
    }
    for (const auto &[position, entry] : wanted) {
        std::ignore = index->storeFolded(entry, {}); // without a summary nothing is written that could fail
    }
    if (readAll) {
        // Reading every row leaves the allocator holding much more than the index needs; give it back.
        malloc_trim(0);
    }
    return index;
}

} // namespace brevora
