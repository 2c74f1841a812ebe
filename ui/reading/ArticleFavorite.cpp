#include "ui/reading/ArticleFavorite.h"

#include "library/ArticleCache.h"

namespace brevora {

std::optional<bool> ArticleFavorite::toggle(ArticleCache &cache, const QString &url)
{
    std::optional<Article> stored = cache.findArticle(url);
    if (!stored) {
        return std::nullopt;
    }
    const bool favorite = !stored->isFavorite;
    if (!cache.setFavorite(url, favorite)) {
        return std::nullopt;
    }
    return favorite;
}

} // namespace brevora
