#include "pipeline/ArticleReader.h"

#include "pipeline/BackgroundWork.h"

namespace brevora {

ArticleReader::ArticleReader(ArticleCache &store, Summarizer summarizer)
    : m_store(&store), m_summarizer(summarizer)
{}

QCoro::Task<Status<>> ArticleReader::readAndSummarize(Article &article, QString address,
                                                      ModelEndpoint endpoint, TextBinding result) const
{
    // The reader shows the heading from the start, so the text does not move down when it arrives; the
    // summarizer sees only its own text.
    const QString title = article.title;
    QString streamed = result.get();
    // A heading an earlier read left shown is not text to keep.
    if (const QString heading = headedSummary(title, QString());
        !title.isEmpty() && streamed.startsWith(heading)) {
        streamed.remove(0, heading.size());
    }
    const TextBinding headed([&streamed] { return streamed; },
                             [&streamed, title, result](const QString &value) {
                                 streamed = value;
                                 result.set(headedSummary(title, value));
                             });
    headed.set(streamed);
    const Status<> summarized = co_await m_summarizer.summarize(article.article, std::move(endpoint), headed);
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
