#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "library/Article.h"
#include "llm/ModelEndpoint.h"
#include "llm/Summarizer.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace brevora {

class ArticleCache;

// The summary stage of a reading run: streams a summary of the article's text into the caller's text,
// then stores it under the article's title in bold. Keeps no state between calls; copies are cheap and
// reach the same store, which must outlive them.
class ArticleReader
{
public:
    // With headingFirst the caller's text shows the heading from the start and the summary streams in
    // under it (a reader view, where the text must not move); without, it holds the summary alone until
    // the store has the headed one (a terminal prints the stream as it comes).
    ArticleReader(ArticleCache &store, Summarizer summarizer, bool headingFirst = false);

    // Asks the endpoint's service. Fails with the summarizer's error, leaving the record and the store as
    // they were. On success the record's summary is the headed summary, and the store holds it under the
    // address (the record whole when the address has no live row).
    // The record must outlive the call.
    QCoro::Task<Status<>> readAndSummarize(Article &article, QString address, ModelEndpoint endpoint,
                                           TextBinding result) const;

    // "**title**" and two line breaks before the summary; the summary alone when there is no title.
    static QString headedSummary(const QString &title, const QString &summary);

private:
    ArticleCache *m_store;
    Summarizer m_summarizer;
    bool m_headingFirst;
};

} // namespace brevora
