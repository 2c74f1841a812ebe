#include "pipeline/LinkAddition.h"

#include "acquire/LinkService.h"
#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "pipeline/BackgroundWork.h"

namespace brevora {

QCoro::Task<Result<Article, LinkAdditionFailure>> addLinkToLibrary(std::optional<QString> link,
                                                                   ArticleCache &store)
{
    if (!link) {
        co_return LinkAdditionFailure::noLink;
    }
    // A user name and password stay with the user: not in the library, not in a request, not with the model.
    const QString requested = LinkService::withoutUserInfo(*link);
    if (requested != *link) {
        ConsoleSink::log(QStringLiteral("The user name and password in the link were dropped: ") + requested);
    }
    const std::optional<QString> finalAddress = co_await LinkService::getFinalURL(requested);
    if (!finalAddress) {
        co_return LinkAdditionFailure::unreachable;
    }
    const Article placeholder = Article::placeholder(*finalAddress);
    co_await saveArticleInBackground(store, *finalAddress, placeholder, readArticleFields, WriteIntent::add);
    co_return placeholder;
}

} // namespace brevora
