/*
 * Runs one search of the sidebar's slots in two passes. The first pass tests each slot: the
 * index's byte pairs can rule it out, a title match keeps it, and otherwise its summary's place in
 * the file is queued. The second pass sorts the queued places by offset, merges neighbours into
 * large reads, and searches each summary inside the read buffer. The stop callback is asked every
 * few thousand slots and after every read. The result is sorted, because title hits and summary
 * hits arrive out of order.
 */
#include "ui/browser/SummaryScan.h"

#include "ui/browser/ArticleFilter.h"

#include <algorithm>

namespace brevora {

namespace {

// Summaries closer than this to each other are read with one call, up to a read of this many bytes.
constexpr qint64 largestGap = 64 * 1024;
constexpr qint64 largestRead = 1024 * 1024;
// How many slots are tested between calls to the stop callback. With 10000 slots, it is asked
// after slots 4096 and 8192.
constexpr int slotsBetweenChecks = 4096;

struct SummaryRead
{
    qint64 at;
    qint64 length;
    int slot;
};

} // namespace

std::optional<std::vector<int>> SummaryScan::run(const ArticleSearchIndex &index,
                                                 const std::vector<ArticleEntryRef> &entries,
                                                 const std::vector<int> *candidates,
                                                 const QByteArray &foldedQuery, const Stopped &stopped)
{
    ArticleSearchIndex::PairSignature queryPairs{};
    ArticleSearchIndex::addPairs(queryPairs, foldedQuery);
    std::vector<int> found;
    std::vector<SummaryRead> reads;
    int tested = 0;
    const auto test = [&](int slot) {
        const ArticleEntryRef &entry = entries[size_t(slot)];
        const ArticleSearchIndex::Texts *texts = index.lastTextsAt(entry->position);
        // The index's texts count as current only if they were made for this very entry object.
        // Stale pairs could rule out wrongly, but a stale summary is still searched.
        const bool current = texts != nullptr && texts->entry.get() == entry.get();
        if (current && !ArticleSearchIndex::mayContain(texts->pairs, queryPairs)) {
            return;
        }
        if (ArticleFilter::matchesSearch(ArticleSearchIndex::folded(entry->title), {}, foldedQuery)) {
            found.push_back(slot);
        } else if (texts != nullptr && texts->summaryLength >= foldedQuery.size()) {
            reads.push_back(SummaryRead{texts->summaryAt, texts->summaryLength, slot});
        }
    };
    const auto checkpoint = [&] { return ++tested % slotsBetweenChecks == 0 && stopped(); };
    if (candidates != nullptr) {
        for (const int slot : *candidates) {
            test(slot);
            if (checkpoint()) {
                return std::nullopt;
            }
        }
    } else {
        for (int slot = 0; slot < int(entries.size()); ++slot) {
            test(slot);
            if (checkpoint()) {
                return std::nullopt;
            }
        }
    }

    std::sort(reads.begin(), reads.end(),
              [](const SummaryRead &a, const SummaryRead &b) { return a.at < b.at; });
    QByteArray buffer;
    for (size_t first = 0; first < reads.size();) {
        qint64 end = reads[first].at + reads[first].length;
        size_t last = first;
        // A summary joins the read if it starts within 64 KiB of the read's end and the read stays
        // within 1 MiB. For example, summaries at 0 (length 100) and 50000 (length 200) have a gap
        // of 49900, so one read of 50200 bytes covers both.
        while (last + 1 < reads.size() && reads[last + 1].at - end <= largestGap &&
               reads[last + 1].at + reads[last + 1].length - reads[first].at <= largestRead) {
            ++last;
            // max, because a summary placed earlier can end after the one taken in.
            end = std::max(end, reads[last].at + reads[last].length);
        }
        const qint64 start = reads[first].at;
        buffer.resize(end - start);
        const SummaryFile *file = index.file().get();
        // A summary that cannot be read is not searched: the article is kept or not by its title alone.
        if (file != nullptr && file->read(start, end - start, buffer.data())) {
            for (size_t at = first; at <= last; ++at) {
                // Each summary is a view into the shared buffer at its offset from the read's
                // start, so nothing is copied.
                const QByteArrayView summary(buffer.constData() + (reads[at].at - start), reads[at].length);
                if (ArticleSearchIndex::contains(summary, foldedQuery)) {
                    found.push_back(reads[at].slot);
                }
            }
        }
        first = last + 1;
        // Checked once per merged read, so a stop never waits for more than one read.
        if (stopped()) {
            return std::nullopt;
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace brevora
