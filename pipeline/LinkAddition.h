#pragma once

#include "base/Result.h"
#include "library/Article.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace brevora {

class ArticleCache;

enum class LinkAdditionFailure
{
    noLink,      // no http or https address was given
    unreachable, // no final address could be found for it
};

// Adds a link to the library as the add-link command does: the address it finally resolves to (a HEAD
// request following redirects) is saved as a placeholder, replacing whatever that address held but the
// favourite mark. Answers the placeholder. A user name and password in the link are dropped first, with a
// log line that says so. link is the already accepted address (LinkService::acceptedLink), none when there
// was none.
QCoro::Task<Result<Article, LinkAdditionFailure>> addLinkToLibrary(std::optional<QString> link,
                                                                   ArticleCache &store);

} // namespace brevora
