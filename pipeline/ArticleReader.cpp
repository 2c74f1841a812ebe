#include "pipeline/ArticleReader.h"

#include "pipeline/BackgroundWork.h"

namespace brevora {

ArticleReader::ArticleReader(ArticleCache &store, Summarizer summarizer)
    : m_store(&store), m_summarizer(summarizer)
{}

QCoro::Task<Status<>> ArticleReader::readAndSummarize(Article &article, QString address,
                                                      ModelEndpoint endpoint, TextBinding result) const
{
    const Status<> summarized = co_await m_summarizer.summarize(article.article, std::move(endpoint), result);
    if (!summarized) {
        co_return summarized;
    }
    article.summary = headedSummary(article.title, result.get());
    co_await saveArticleInBackground(*m_store, address, article, ArticleField::summary);
    co_return Done{};
}

QString ArticleReader::headedSummary(const QString &title, const QString &summary)
{
    if (title.isEmpty()) {
        return summary;
    }
    // Bold markers inside the title would end the heading's bold run early.
    QString heading = title;
    heading.remove(QStringLiteral("**"));
    return QStringLiteral("**") + heading + QStringLiteral("**\n\n") + summary;
}

} // namespace brevora
