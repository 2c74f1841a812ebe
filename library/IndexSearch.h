#pragma once

#include "base/Result.h"
#include "library/SearchHit.h"
#include "library/SearchQuery.h"
#include "library/SqliteConnection.h"

#include <vector>

namespace brevora {

class ArticleRows;

// One search of the full-text index: the matching live articles, best first, at most limit, each with its
// title and a snippet read from the library once the ranking has chosen it. An article matches when every
// required word is somewhere in it. It ranks by the best place any of them stands in (the title, then the
// tags, then the summary or site, then the page text), and within that place by how often they stand there:
// the rows of a better place are read first, and a worse place only when they are too few, so a word found
// in most pages costs only the reading of the titles. Without words to rank by (narrowing or excluding
// only), the newest articles come first and the snippet is the opening of the summary.
class IndexSearch
{
public:
    static Result<std::vector<SearchHit>> run(SqliteConnection &db, const SearchQuery &query, int limit,
                                              ArticleRows &library);
    // Every match expression a search for the query may hand the index.
    static QStringList matchExpressions(const SearchQuery &query);
};

} // namespace brevora
