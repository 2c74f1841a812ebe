#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "library/Article.h"
#include "library/ArticleCache.h"
#include "pipeline/ArticleReader.h"
#include "pipeline/ReadOutcome.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace brevora {

// Turns one link into a stored, summarized, emphasized, categorized and tagged article, writing the row
// after each stage and showing the text in the caller's binding while it works. Keeps no state between
// calls; several reads may run at once and share only the store. Main thread.
class ReaderService
{
public:
    static inline const QString videoTitleFallback = QStringLiteral("YouTube Video Transcript");
    static inline const QString tagModel = QStringLiteral("gpt-4o");
    static constexpr double tagTemperature = 0.01;
    static constexpr int categorySampleLength = 500;

    ReaderService() = default;
    ReaderService(ArticleCacheManager cacheManager, ArticleReader reader);

    ArticleCacheManager cacheManager;
    ArticleReader reader;

    // Reads the article's url (a video's transcript or a web page) and, with force set or when the
    // address is not stored yet, runs the model stages. The read works on its own copy of this service
    // and of its text, so it runs to the end after the caller, the service and the binding's owner are
    // gone; the binding sees every write while its owner lives.
    QCoro::Task<ReadResult> readArticle(Article article, TextBinding result, bool force) const;

    // The steps of a read. They run on this service, which the caller keeps alive until they end.
    QCoro::Task<ReadResult> readVideo(QString address, TextBinding result, bool force) const;
    QCoro::Task<ReadResult> readWebPage(QString address, TextBinding result, bool force) const;
    QCoro::Task<ReadResult> processContent(QString title, QString text, QString address, TextBinding result,
                                           bool force) const;
    void fillMissingTitle(Article &stored, const QString &title, const QString &address) const;
    // A stored summary is shown as it is; stored text without a summary is summarized and emphasized as
    // a fresh read does, and that summary stored.
    QCoro::Task<Status<ReadError>> showStoredArticle(Article stored, QString address,
                                                     TextBinding result) const;
    QCoro::Task<ReadResult> runFreshPipeline(QString title, QString text, QString address,
                                             TextBinding result) const;
    // Never fail the read: the category stays as it was when the model gives none, the tags are emptied.
    // Each answers why the service gave nothing, if it failed. The record must outlive the call.
    QCoro::Task<std::optional<ReadError>> categorizeArticle(Article &record) const;
    QCoro::Task<std::optional<ReadError>> tagArticle(Article &record) const;

    // The line written after tagging: tags = ["a", "b"].
    static QString tagsLine(const QStringList &tags);

private:
    QCoro::Task<Status<ReadError>> emphasizeAndStore(Article &record, QString address,
                                                     TextBinding result) const;
};

} // namespace brevora
