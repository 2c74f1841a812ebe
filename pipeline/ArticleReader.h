#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "library/Article.h"
#include "library/ArticleCache.h"
#include "llm/Emphasizer.h"
#include "llm/Summarizer.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace brevora {

// The summary stage of a reading run: streams a summary of the article's text into the caller's text,
// then stores it under the article's title in bold. Keeps no state between calls; copies are cheap and
// reach the same shared store.
class ArticleReader
{
public:
    ArticleReader() = default;
    ArticleReader(Summarizer summarizer, Emphasizer emphasizer, ArticleCacheManager cacheManager);

    Summarizer summarizer;
    Emphasizer emphasizer;
    ArticleCacheManager cacheManager;

    // Fails with the summarizer's error, leaving the record and the store as they were. On success the
    // record's summary is the headed summary, and the store holds it under the address (the record whole
    // when the address has no live row).
    // The record must outlive the call.
    QCoro::Task<Status<>> readAndSummarize(Article &article, QString address, TextBinding result) const;

    // "**title**" and two line breaks before the summary; the summary alone when there is no title.
    static QString headedSummary(const QString &title, const QString &summary);
};

} // namespace brevora
