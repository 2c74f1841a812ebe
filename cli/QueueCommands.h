#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace brevora {
class ArticleCache;
class CoreServices;
} // namespace brevora

namespace brevora::cli {

struct ReadQueueOptions
{
    // Pages read at once; the settings' "readingJobs" when none.
    std::optional<int> jobs;
    // Articles that failed are tried again from the start first.
    bool retryFailed = false;
};

// Reads the articles that wait to be read until none is left that may be read now or later, with a
// progress bar on standard error when it is a terminal and one line per article otherwise, and a closing
// line with the counts. SIGINT and SIGTERM stop it cleanly: the articles under way wait again. Answers 0
// when every article was read, 1 when one failed, the service refused the key or the library could not be
// used, 130 when stopped.
QCoro::Task<int> readQueue(CoreServices &core, ReadQueueOptions options);

// What waits to be read, what is read now and what failed and why: one tab-separated line per article
// (state, url, title, attempts, reason), or with asJson one object with the arrays "waiting", "reading"
// and "failed". 1 when the library cannot be read.
int showQueue(ArticleCache &store, bool asJson);

} // namespace brevora::cli
