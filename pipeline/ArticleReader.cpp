#include "pipeline/ArticleReader.h"

#include "pipeline/BackgroundWork.h"

namespace brevora {

ArticleReader::ArticleReader(ArticleCache &store, Summarizer summarizer, bool headingFirst)
    : m_store(&store), m_summarizer(summarizer), m_headingFirst(headingFirst)
{}

QCoro::Task<Status<>> ArticleReader::readAndSummarize(Article &article, QString address,
                                                      ModelEndpoint endpoint, TextBinding result) const
{
    const QString title = article.title;
    QString streamed = result.get();
    // A heading an earlier read left shown is not text to keep.
    if (const QString heading = headedSummary(title, QString());
        m_headingFirst && !title.isEmpty() && streamed.startsWith(heading)) {
        streamed.remove(0, heading.size());
    }
    const TextBinding shown([&streamed] { return streamed; },
                            [this, &streamed, title, result](const QString &value) {
                                streamed = value;
                                result.set(m_headingFirst ? headedSummary(title, value) : value);
                            });
    shown.set(streamed);
    const Status<> summarized = co_await m_summarizer.summarize(article.article, std::move(endpoint), shown);
    if (!summarized) {
        co_return summarized;
    }
    article.summary = headedSummary(article.title, streamed);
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
