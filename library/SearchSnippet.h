#pragma once

#include "base/Result.h"
#include "library/Article.h"
#include "library/SearchHit.h"
#include "library/SearchQuery.h"
#include "library/SearchTokenizer.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

struct sqlite3;

namespace brevora {

// The short piece of an article shown under it among a search's answers, made from the article's own texts
// (the index keeps none): the stretch of a few dozen words where most of the query's words stand, in the
// first of title, tags, summary, page text and site that holds the best such stretch, with each word of the
// query marked where it stands as written.
class SearchSnippet
{
public:
    // The texts of an article as the index takes them in, column by column: title, tags, summary, page
    // text, site.
    static QStringList columnsOf(const QString &url, const Article &article);

    // The query's words split as the index splits them, through the splitter registered on db, which must
    // outlive the snippet.
    static Result<SearchSnippet> forQuery(sqlite3 *db, const SearchQuery &query);

    // Sets the snippet of the hit, and its marks, from the article found at its address.
    Status<> fill(SearchHit &hit, const Article &article) const;

private:
    struct Word
    {
        QByteArray folded;
        bool isPrefix = false;
    };
    struct Stretch
    {
        int column = -1;
        int first = 0;
        int score = 0;
    };

    explicit SearchSnippet(std::shared_ptr<const SearchTokenizer::Splitter> splitter)
        : m_splitter(std::move(splitter))
    {}
    // Which word the piece is, or -1.
    int wordOf(QByteArrayView folded) const;

    std::shared_ptr<const SearchTokenizer::Splitter> m_splitter;
    std::vector<Word> m_words;
};

} // namespace brevora
