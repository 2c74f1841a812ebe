#pragma once

#include "library/ArticleEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <unordered_map>
#include <vector>

namespace brevora {

// The lower-cased titles and summaries the search field looks in. The listings carry no summaries, so the
// index keeps its own copy per article, made for one version of the article's listing entry: once the article
// is written again (a new entry), its texts count as stale until they are read again.
class ArticleSearchIndex
{
public:
    // Which pairs of adjacent bytes a text holds, hashed into 1024 bits: a text lacking any pair of a query
    // cannot contain it, so most texts are ruled out without reading them.
    using PairSignature = std::array<quint64, 16>;

    struct Texts
    {
        ArticleEntryRef entry;
        QByteArray title;
        QByteArray summary;
        PairSignature pairs{};
    };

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

    void store(const ArticleEntryRef &entry, const QString &summary);
    void storeFolded(const ArticleEntryRef &entry, QByteArray foldedSummary);
    // Forgets the articles that are no longer listed.
    void retainOnly(const std::vector<ArticleEntryRef> &live);

private:
    std::unordered_map<qint64, Texts> m_texts;
};

} // namespace brevora
