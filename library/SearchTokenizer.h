#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

namespace brevora {

// The word splitter of the full-text index, registered on a connection under the name tokenizerName. Text
// outside Chinese and Japanese script goes through SQLite's unicode61 splitter with diacritics removed, so
// case and accents never keep a word from being found. Han, hiragana and katakana are written without spaces:
// each run of them becomes its overlapping two-character pieces (a lone character stays one piece), so any
// word of two or more characters is found as the phrase of its pieces, wherever it stands in the run. Every
// piece reports its place in the original text, so snippets mark the words as written.
//
// Registered with it: the ranking function rankFunctionName(table[, columns]), lower first: the best place a
// row matched (the title, then the tags, then the summary or site, then the page text only) and within that
// the row's relevance there. A table of only some of the columns (title 0, tags 1, summary 2, page text 3,
// site 4) names its own in order, as a text of digits.
class SearchTokenizer
{
public:
    static const QString tokenizerName;
    static const QString rankFunctionName;

    // Splits texts as the index does, with the splitter registered on a connection, which must outlive it.
    class Splitter
    {
    public:
        // Told each piece, folded to lower case without accents, and the bytes of the text it stands for.
        using Sink = std::function<void(QByteArrayView folded, int start, int end)>;

        static Result<std::unique_ptr<Splitter>> on(sqlite3 *db);
        ~Splitter();
        Splitter(const Splitter &) = delete;
        Splitter &operator=(const Splitter &) = delete;

        Status<> split(QByteArrayView utf8, const Sink &sink) const;

    private:
        struct Instance;
        explicit Splitter(std::unique_ptr<Instance> instance);
        std::unique_ptr<Instance> m_instance;
    };

    static Status<> registerOn(sqlite3 *db);

    // Whether the character is one of those split into two-character pieces.
    static bool isPairedScript(char32_t character);
};

} // namespace brevora
