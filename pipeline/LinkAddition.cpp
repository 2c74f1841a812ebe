#include "pipeline/LinkAddition.h"

#include "acquire/LinkService.h"
#include "library/ArticleCache.h"
#include "pipeline/BackgroundWork.h"

namespace brevora {

QCoro::Task<Result<Article, LinkAdditionFailure>> addLinkToLibrary(std::optional<QString> link,
                                                                   ArticleCache &store)
{
    if (!link) {
        co_return LinkAdditionFailure::noLink;
    }
    const std::optional<QString> finalAddress = co_await LinkService::shared().getFinalURL(*link);
    if (!finalAddress) {
        co_return LinkAdditionFailure::unreachable;
    }
    const Article placeholder = Article::placeholder(*finalAddress);
    co_await saveArticleInBackground(store, *finalAddress, placeholder, readArticleFields);
    co_return placeholder;
}

} // namespace brevora
