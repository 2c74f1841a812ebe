/*
 * Flips an article's stored favorite flag and answers the new value, or nothing when the store has
 * no article at that address.
 */
#include "reading/ArticleFavorite.h"

#include "library/ArticleCache.h"

namespace brevora {

std::optional<bool> ArticleFavorite::toggle(ArticleCache &cache, const QString &url)
{
    std::optional<Article> stored = cache.findArticle(url);
    if (!stored) {
        return std::nullopt;
    }
    stored->isFavorite = !stored->isFavorite;
    cache.updateArticle(url, *stored);
    return stored->isFavorite;
}

} // namespace brevora
