/*
 * Loads the stored article, sets only its category and saves that one field with the refile
 * intent; an address with no article writes nothing and answers false.
 */
#include "pipeline/ArticleRefiling.h"

#include "library/ArticleCache.h"

namespace brevora {

bool refileArticle(ArticleCache &store, const QString &address, const QString &category)
{
    std::optional<Article> article = store.findArticle(address);
    if (!article) {
        return false;
    }
    article->category = category;
    store.saveArticle(address, *article, ArticleField::category, WriteIntent::refile);
    return true;
}

} // namespace brevora
