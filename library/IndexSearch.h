#pragma once

#include "base/Result.h"
#include "library/SearchHit.h"
#include "library/SearchQuery.h"
#include "library/SqliteConnection.h"

#include <vector>

namespace brevora {

class ArticleRows;

// One search of the full-text index: the matching live articles, best first, at most limit, each with its
// title and a snippet read from the library once the ranking has chosen it. Without words to rank by
// (narrowing or excluding only), the newest articles come first and the snippet is the opening of the
// summary.
class IndexSearch
{
public:
    static Result<std::vector<SearchHit>> run(SqliteConnection &db, const SearchQuery &query, int limit,
                                              ArticleRows &library);
};

} // namespace brevora
