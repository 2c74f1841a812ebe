#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "library/Article.h"
#include "llm/ModelEndpoint.h"
#include "pipeline/ReadOutcome.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brevora {

class APIKeyStore;
class ArticleCache;
class Settings;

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

    // Reads into the store with the model service the settings and the key store name; all three must
    // outlive every read started here.
    ReaderService(ArticleCache &store, const Settings &settings, APIKeyStore &keys);

    // Reads the article's url (a video's transcript, a web page, or a PDF or plain-text document) and, with
    // force set or when the address is not stored yet, runs the model stages. Each read works out its model
    // endpoint once, as it starts, and every stage of it asks that endpoint. The read works on its own copy
    // of this service and of its text, so it runs to the end after the caller, the service and the binding's
    // owner are gone; the binding sees every write while its owner lives.
    QCoro::Task<ReadResult> readArticle(Article article, TextBinding result, bool force) const;
    // The same with the endpoint the caller worked out, or why there is none: then the summary step
    // fails with that error when the read needs the model.
    QCoro::Task<ReadResult> readArticle(Article article, Result<ModelEndpoint> endpoint, TextBinding result,
                                        bool force) const;

    // The same service, telling observer each step of a read as it begins. The observer is copied into
    // every read started from the copy and called on the main thread; it must stay callable until the read
    // ends (a view that may go first checks that it is still there).
    ReaderService withStepObserver(std::function<void(ReadStep)> observer) const;
    // A copy whose summary shows its heading from the start (ArticleReader's headingFirst).
    ReaderService withHeadingFirst() const;

    // The line written after tagging: tags = ["a", "b"].
    static QString tagsLine(const QStringList &tags);
    // The tags a row keeps through a read followed by those the read made, each name once (letter case
    // aside), the kept spelling winning.
    static QStringList withTagsAdded(QStringList kept, const QStringList &made);

private:
    // A read on its own copy of the service, which holds what the read works out as it starts: the given
    // endpoint, or else the one the settings and the key store name.
    static QCoro::Task<ReadResult> readWithOwnCopies(ReaderService service, Article article,
                                                     std::optional<Result<ModelEndpoint>> endpoint,
                                                     TextBinding result, bool force);

    // The steps of a read. They run on the copy of the service the read works on.
    QCoro::Task<ReadResult> readVideo(QString address, TextBinding result, bool force) const;
    QCoro::Task<ReadResult> readWebPage(QString address, TextBinding result, bool force) const;
    QCoro::Task<ReadResult> processContent(QString title, QString text, QString address, TextBinding result,
                                           bool force) const;
    // The record must outlive the call.
    QCoro::Task<> fillMissingTitle(Article &stored, QString title, QString address) const;
    // A stored summary is shown as it is; stored text without a summary is summarized and emphasized as
    // a fresh read does, and that summary stored.
    QCoro::Task<Status<ReadError>> showStoredArticle(Article stored, QString address,
                                                     TextBinding result) const;
    QCoro::Task<ReadResult> runFreshPipeline(QString title, QString text, QString address,
                                             TextBinding result) const;
    // Never fail the read: the category stays as it was when the model gives none; the tags are those the
    // record kept (see runFreshPipeline) and the model's, if any.
    // Each answers why the service gave nothing, if it failed. They run after the summary, so the read
    // has its endpoint. The record must outlive the call.
    QCoro::Task<std::optional<ReadError>> categorizeArticle(Article &record) const;
    QCoro::Task<std::optional<ReadError>> tagArticle(Article &record) const;
    // Summarizes the record's text and emphasizes the summary, storing each; fails with the step that
    // failed.
    QCoro::Task<Status<ReadError>> summarizeAndEmphasize(Article &record, QString address,
                                                         TextBinding result) const;
    QCoro::Task<Status<ReadError>> emphasizeAndStore(Article &record, QString address, ModelEndpoint endpoint,
                                                     TextBinding result) const;

    ArticleCache *m_store;
    const Settings *m_settings;
    APIKeyStore *m_keys;
    // What the read under way on this copy worked out when it started.
    Result<ModelEndpoint> m_endpoint = Error{};
    int m_maxArticleCharacters = 0;
    std::function<void(ReadStep)> m_onStep;
    bool m_headingFirst = false;

    void stepBegins(ReadStep step) const;
};

} // namespace brevora
