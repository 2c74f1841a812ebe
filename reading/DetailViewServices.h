#pragma once

#include "library/Article.h"
#include "llm/TextBinding.h"
#include "platform/Result.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace brevora {

class ArticleCache;

// What a detail view needs from the reading pipeline and the shared busy counter. The application
// sets these once; each detail view uses them for its article.
struct DetailViewServices
{
    // The stored summary of the article at an address, or empty when there is none.
    std::function<QString(const QString &url)> storedSummary;
    // Reads the article into result (force: summarize again even when a summary is stored).
    std::function<QCoro::Task<Status<>>(Article article, TextBinding result, bool force)> readArticle;
    // The application-wide busy counter: one more load, one load less, and the stop item's reset.
    std::function<void()> raiseBusy;
    std::function<void()> lowerBusy;
    std::function<void()> resetBusy;
    // The article store (the shared one when none is given).
    ArticleCache *store = nullptr;

    // The services detail views use; set by the application before the first one is made.
    static DetailViewServices &shared();
};

} // namespace brevora
