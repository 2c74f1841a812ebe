/*
 * Keeps, per article position, where that article's folded summary lies in a shared SummaryFile,
 * together with a 1024-bit signature of the byte pairs in its title and summary. storeFolded
 * appends the summary, builds the signature and replaces any earlier texts at that position.
 * retainOnly drops positions that are no longer listed. m_liveBytes follows the summary bytes the
 * map still refers to. mayContain lets a caller rule texts out by signature before contains checks
 * the actual bytes.
 */
#include "ui/browser/ArticleSearchIndex.h"

#include <QSet>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brevora {

QByteArray ArticleSearchIndex::folded(const QString &text)
{
    // Folding one string is lower-casing it and then encoding it: "Été" becomes the UTF-8 bytes of
    // "été".
    return text.toLower().toUtf8();
}

bool ArticleSearchIndex::contains(QByteArrayView foldedText, QByteArrayView foldedQuery)
{
    const qsizetype length = foldedQuery.size();
    const qsizetype size = foldedText.size();
    if (length == 0) {
        return true;
    }
    if (length > size) {
        return false;
    }
    const char *text = foldedText.data();
    const char *query = foldedQuery.data();
    if (length == 1) {
        // A one-byte query needs no pair search, so a single memchr suffices.
        return std::memchr(text, query[0], size_t(size)) != nullptr;
    }
    qsizetype at = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: only where both the first and the last byte of the query match is the rest
    // compared. Much faster than a general search for the short queries typed into a search field.
    const __m128i first = _mm_set1_epi8(query[0]);
    const __m128i last = _mm_set1_epi8(query[length - 1]);
    // The second load reads bytes at+length-1 up to at+length+14, so the bound keeps both loads
    // inside the text. With size 40 and length 5, blocks start at 0 and 16, and bytes from 32 on
    // are left to memmem.
    for (; at + 16 + length - 1 <= size; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at + length - 1));
        // Bit i is set where text[at+i] equals the query's first byte and text[at+i+length-1]
        // equals its last byte.
        unsigned candidates = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (candidates != 0) {
            const int offset = __builtin_ctz(candidates);
            // The first and last bytes already match, so only the length-2 middle bytes are
            // compared; a two-byte query compares none and matches.
            if (std::memcmp(text + at + offset + 1, query + 1, size_t(length - 2)) == 0) {
                return true;
            }
            // Clears the lowest set bit, moving on to the next candidate offset in this block.
            candidates &= candidates - 1;
        }
    }
#endif
    // Every start before at has already been tested, so memmem only scans the rest, or the whole
    // text when SSE2 is absent.
    return memmem(text + at, size_t(size - at), query, size_t(length)) != nullptr;
}

void ArticleSearchIndex::addPairs(PairSignature &signature, QByteArrayView foldedText)
{
    // A text shorter than two bytes adds no pairs, and a query without pairs has an all-zero
    // signature that mayContain lets through for every text.
    for (qsizetype at = 1; at < foldedText.size(); ++at) {
        // The previous byte times 31 plus the current byte, kept to 10 bits: "ab" gives 97*31+98 =
        // 3105, masked to 33, which is bit 33 of word 0.
        const unsigned pair =
            (unsigned(uchar(foldedText[at - 1])) * 31u + unsigned(uchar(foldedText[at]))) & 1023u;
        signature[pair / 64] |= quint64(1) << (pair % 64);
    }
}

bool ArticleSearchIndex::mayContain(const PairSignature &text, const PairSignature &query)
{
    quint64 missing = 0;
    for (size_t word = 0; word < query.size(); ++word) {
        // Collects any pair the query has and the text lacks; one such bit is enough to rule the
        // text out.
        missing |= query[word] & ~text[word];
    }
    return missing == 0;
}

const ArticleSearchIndex::Texts *ArticleSearchIndex::textsFor(const ArticleEntry &entry) const
{
    const auto found = m_texts.find(entry.position);
    // Texts count only for the very entry object they were made from, so a newer listing entry at
    // the same position finds them stale.
    if (found == m_texts.end() || found->second.entry.get() != &entry) {
        return nullptr;
    }
    return &found->second;
}

const ArticleSearchIndex::Texts *ArticleSearchIndex::lastTextsAt(qint64 position) const
{
    const auto found = m_texts.find(position);
    return found == m_texts.end() ? nullptr : &found->second;
}

QByteArray ArticleSearchIndex::summaryOf(const Texts &texts) const
{
    // A zero length means no summary was stored for this article, so the file is not read.
    if (texts.summaryLength == 0 || !m_file) {
        return {};
    }
    return m_file->read(texts.summaryAt, texts.summaryLength);
}

Status<> ArticleSearchIndex::store(const ArticleEntryRef &entry, const QString &summary)
{
    return storeFolded(entry, folded(summary));
}

Status<> ArticleSearchIndex::storeFolded(const ArticleEntryRef &entry, QByteArrayView foldedSummary)
{
    // The texts start with no summary, so when the append fails the title pairs still go in and
    // the length stays 0.
    Texts texts{entry, 0, 0, {}};
    addPairs(texts.pairs, folded(entry->title));
    Status<> written = Done{};
    if (!foldedSummary.isEmpty() && m_file) {
        Result<qint64> at = m_file->append(foldedSummary);
        if (at) {
            texts.summaryAt = at.value();
            texts.summaryLength = foldedSummary.size();
            addPairs(texts.pairs, foldedSummary);
        } else {
            written = at.error();
        }
    }
    // operator[] creates a zero-length slot for a new position, so the live count grows by the
    // full length; replacing a 120-byte summary with an 80-byte one lowers it by 40.
    Texts &stored = m_texts[entry->position];
    m_liveBytes += texts.summaryLength - stored.summaryLength;
    stored = std::move(texts);
    return written;
}

void ArticleSearchIndex::retainOnly(const std::vector<ArticleEntryRef> &live)
{
    QSet<qint64> positions;
    positions.reserve(qsizetype(live.size()));
    for (const ArticleEntryRef &entry : live) {
        positions.insert(entry->position);
    }
    // Each dropped slot subtracts its summary length, so liveBytes keeps matching what remains in
    // the map.
    std::erase_if(m_texts, [&](const auto &item) {
        if (positions.contains(item.first)) {
            return false;
        }
        m_liveBytes -= item.second.summaryLength;
        return true;
    });
}

} // namespace brevora
