/*
 * Builds the snippet of a search hit from the article's own texts. forQuery splits the query's
 * required terms with the index's own splitter into m_words, which wordOf then matches against;
 * fill needs that list to find anything. fill splits every column the same way, scores each window
 * of stretchLength pieces placed around a match, and keeps the best window over all columns. It
 * then copies that window's bytes into hit.snippet, adds an ellipsis at each cut end, and records
 * one mark for each joined run of matched pieces.
 */
#include "library/SearchSnippet.h"

#include <QUrl>

#include <algorithm>
#include <utility>

namespace brevora {

namespace {

// Number of pieces a window holds, counted in pieces and not in bytes.
constexpr int stretchLength = 24;
// A stretch starts a few words before the match it is chosen for, so that the match is read in context.
constexpr int leadIn = 4;

struct Span
{
    int start = 0;
    int end = 0;
};

// The places of the marked pieces, sorted, with overlapping ones (the two-character pieces of Chinese and
// Japanese) joined into one.
std::vector<Span> joined(std::vector<Span> spans)
{
    // Spans are sorted first so that an overlap can only be with the last kept span. For example,
    // pieces [0,6) and [3,9) join into [0,9), while [0,6) and [6,9) only touch and stay two marks.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
    std::vector<Span> out;
    for (const Span &span : spans) {
        if (!out.empty() && span.start < out.back().end) {
            out.back().end = std::max(out.back().end, span.end);
        } else {
            out.push_back(span);
        }
    }
    return out;
}

} // namespace

QStringList SearchSnippet::columnsOf(const QString &url, const Article &article)
{
    // A link saved before it was read has no host yet; its address has.
    const QString host = (article.host.isEmpty() ? QUrl(url).host() : article.host).toLower();
    // The order must match the index's columns: Stretch.column indexes into this list, and on an
    // equal score the earlier column wins.
    return {article.title, article.tags.join(QStringLiteral(", ")), article.summary, article.article, host};
}

Result<SearchSnippet> SearchSnippet::forQuery(sqlite3 *db, const SearchQuery &query)
{
    Result<std::unique_ptr<SearchTokenizer::Splitter>> splitter = SearchTokenizer::Splitter::on(db);
    if (!splitter) {
        return splitter.error();
    }
    SearchSnippet snippet(std::move(splitter).value());
    for (const SearchQuery::Term &term : query.required) {
        std::vector<Word> words;
        const QByteArray utf8 = term.text.toUtf8();
        // Piece offsets are ignored here. A term that splits into several pieces adds every one of
        // them to m_words.
        const Status<> split = snippet.m_splitter->split(utf8, [&words](QByteArrayView folded, int, int) {
            words.push_back({folded.toByteArray(), false});
        });
        if (!split) {
            return split.error();
        }
        // Only the term's last piece takes the prefix flag, because only the end of the typed term
        // can be incomplete.
        if (term.isPrefix && !words.empty()) {
            words.back().isPrefix = true;
        }
        snippet.m_words.insert(snippet.m_words.end(), words.begin(), words.end());
    }
    return snippet;
}

int SearchSnippet::wordOf(QByteArrayView folded) const
{
    for (size_t i = 0; i < m_words.size(); ++i) {
        const Word &word = m_words.at(i);
        // The first matching word wins, so a word repeated in the query always maps to its lowest
        // index. A prefix word matches any piece that starts with it.
        if (word.isPrefix ? folded.startsWith(word.folded) : folded == word.folded) {
            return int(i);
        }
    }
    return -1;
}

Status<> SearchSnippet::fill(SearchHit &hit, const Article &article) const
{
    struct Piece
    {
        int start = 0;
        int end = 0;
        int word = -1;
    };
    const QStringList columns = columnsOf(hit.url, article);
    std::vector<QByteArray> texts;
    std::vector<std::vector<Piece>> pieces;
    Stretch best;
    for (int column = 0; column < columns.size(); ++column) {
        texts.push_back(columns.at(column).toUtf8());
        std::vector<Piece> &list = pieces.emplace_back();
        std::vector<int> matches;
        const Status<> split =
            m_splitter->split(texts.back(), [&](QByteArrayView folded, int start, int end) {
                const int word = wordOf(folded);
                if (word >= 0) {
                    matches.push_back(int(list.size()));
                }
                list.push_back({start, end, word});
            });
        if (!split) {
            return split.error();
        }
        const int count = int(list.size());
        // Each different word in the stretch counts far more than a word met again.
        std::vector<char> seen(m_words.size(), 0);
        for (const int match : matches) {
            // The window starts leadIn pieces before the match but is clamped to fit inside the
            // text. With 100 pieces: match 50 gives 46, match 2 gives 0, and match 95 gives 76.
            // With only 10 pieces, count - stretchLength is negative, so the window starts at 0.
            const int first = std::max(0, std::min(match - leadIn, count - stretchLength));
            std::fill(seen.begin(), seen.end(), char(0));
            int score = 0;
            for (int i = first; i < std::min(count, first + stretchLength); ++i) {
                if (const int word = list.at(size_t(i)).word; word >= 0) {
                    // A word's first appearance in the window adds 1000 and each repeat adds 1. So
                    // A, A, B scores 2001, which beats A five times at 1004.
                    score += std::exchange(seen[size_t(word)], char(1)) != 0 ? 1 : 1000;
                }
            }
            // The comparison is strict, so a tie keeps the earlier column and the earlier match.
            // Any window holds its own match, so best.column stays -1 only when no column matched.
            if (score > best.score) {
                best = {column, first, score};
            }
        }
    }
    hit.snippet.clear();
    hit.marks.clear();
    if (best.column < 0) {
        return Done{};
    }
    const QByteArray &text = texts.at(size_t(best.column));
    const std::vector<Piece> &list = pieces.at(size_t(best.column));
    const int count = int(list.size());
    const int last = std::min(count, best.first + stretchLength);
    // A window that starts at the first piece keeps any text before that piece. A window that
    // reaches the last piece keeps the text's tail. Any other cut falls on a piece boundary.
    const int from = best.first == 0 ? 0 : list.at(size_t(best.first)).start;
    const int to = last == count ? int(text.size()) : list.at(size_t(last - 1)).end;
    std::vector<Span> spans;
    for (int i = best.first; i < last; ++i) {
        if (list.at(size_t(i)).word >= 0) {
            spans.push_back({list.at(size_t(i)).start, list.at(size_t(i)).end});
        }
    }
    if (best.first > 0) {
        hit.snippet += QChar(0x2026);
    }
    int at = from;
    for (const Span &span : joined(std::move(spans))) {
        hit.snippet += QString::fromUtf8(text.mid(at, span.start - at));
        // Marks are positions in the snippet as built so far, in QString units and counting the
        // leading ellipsis, not byte offsets into the text.
        const qsizetype start = hit.snippet.size();
        hit.snippet += QString::fromUtf8(text.mid(span.start, span.end - span.start));
        hit.marks.push_back({start, hit.snippet.size() - start});
        at = span.end;
    }
    hit.snippet += QString::fromUtf8(text.mid(at, to - at));
    if (last < count) {
        hit.snippet += QChar(0x2026);
    }
    return Done{};
}

} // namespace brevora
