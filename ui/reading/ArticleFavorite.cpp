/*
 * Flips an article's stored favourite mark by reading the stored row and writing its negation. The
 * flip runs either at once or queued on a one-thread pool, so queued flips run in the order they
 * were asked for.
 */
#include "ui/reading/ArticleFavorite.h"

#include "library/ArticleCache.h"

#include <QtConcurrent>
#include <QThreadPool>

namespace brevora {

namespace {

// One thread, so the flips keep their order.
QThreadPool &flips()
{
    struct Queue : QThreadPool
    {
        Queue() { setMaxThreadCount(1); }
    };
    static Queue queue;
    return queue;
}

} // namespace

std::optional<bool> ArticleFavorite::toggle(ArticleCache &cache, const QString &url)
{
    std::optional<Article> stored = cache.findArticle(url);
    // Nothing is written for an address with no stored row.
    if (!stored) {
        return std::nullopt;
    }
    const bool favorite = !stored->isFavorite;
    if (!cache.setFavorite(url, favorite)) {
        return std::nullopt;
    }
    return favorite;
}

QFuture<std::optional<bool>> ArticleFavorite::toggleLater(ArticleCache &cache, const QString &url)
{
    // The cache is captured by reference, so it must outlive every queued flip; the address is
    // captured by value.
    return QtConcurrent::run(&flips(), [&cache, url] { return toggle(cache, url); });
}

} // namespace brevora
