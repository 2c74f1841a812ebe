#pragma once

#include "base/Result.h"
#include "library/ArticleEntry.h"
#include "ui/browser/SummaryFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace brevora {

// Where the search field finds each article's lower-cased summary. The listings carry no summaries, so the
// index keeps its own copy per article, in a scratch file rather than in memory, made for one version of the
// article's listing entry: once the article is written again (a new entry), its texts count as stale until
// they are read again. In memory stay only each summary's place and the byte pairs of its title and summary.
// A copy shares the file with the original: both may be read from different threads, and a copy may store
// more texts while the original is read.
class ArticleSearchIndex
{
public:
    // Which pairs of adjacent bytes a text holds, hashed into 1024 bits: a text lacking any pair of a query
    // cannot contain it, so most texts are ruled out without reading them.
    using PairSignature = std::array<quint64, 16>;

    struct Texts
    {
        ArticleEntryRef entry;
        qint64 summaryAt = 0;
        qint64 summaryLength = 0;
        PairSignature pairs{};
    };

    // Summaries go to file; without one every summary is stored empty (the titles alone are searched).
    explicit ArticleSearchIndex(std::shared_ptr<SummaryFile> file = {}) : m_file(std::move(file)) {}

    // Lower-cased and in UTF-8, so that a substring test on the bytes is one on the characters.
    static QByteArray folded(const QString &text);
    static bool contains(QByteArrayView foldedText, QByteArrayView foldedQuery);
    static void addPairs(PairSignature &signature, QByteArrayView foldedText);
    static bool mayContain(const PairSignature &text, const PairSignature &query);

    // The texts made for exactly this entry; null when there are none or they belong to an older version.
    const Texts *textsFor(const ArticleEntry &entry) const;
    // The texts made for whichever version of the article at this position was read last; null when none was.
    const Texts *lastTextsAt(qint64 position) const;
    bool isCurrent(const ArticleEntry &entry) const { return textsFor(entry) != nullptr; }

    // The folded summary stored with texts; empty when it could not be read back.
    QByteArray summaryOf(const Texts &texts) const;
    const std::shared_ptr<SummaryFile> &file() const { return m_file; }
    // The bytes of the summaries still listed, against the size of the file holding them.
    qint64 liveBytes() const { return m_liveBytes; }

    // When the summary cannot be written, the article is stored without one and the error returned.
    Status<> store(const ArticleEntryRef &entry, const QString &summary);
    Status<> storeFolded(const ArticleEntryRef &entry, QByteArrayView foldedSummary);
    // Forgets the articles that are no longer listed.
    void retainOnly(const std::vector<ArticleEntryRef> &live);

private:
    std::shared_ptr<SummaryFile> m_file;
    std::unordered_map<qint64, Texts> m_texts;
    qint64 m_liveBytes = 0;
};

} // namespace brevora
