/*
 * Wraps store reads and writes, HTML-to-text conversion and document reading as coroutines that
 * hand the work to QtConcurrent::run and suspend until it ends. Each returns what the wrapped call
 * gave, unchanged, so a missing article, an absent text or an error result passes straight through
 * to the caller.
 */
#include "pipeline/BackgroundWork.h"

#include "library/ArticleCache.h"
#include "text/PlainText.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace brevora {

// The jobs read the arguments in this frame, which waits for them to end.
QCoro::Task<> saveArticleInBackground(ArticleCache &store, QString key, Article article, ArticleFields fields,
                                      WriteIntent intent)
{
    ArticleCache *const target = &store;
    const QString *const savedKey = &key;
    const Article *const saved = &article;
    // fields and intent are small values captured by copy, while the larger key and article are
    // reached through the frame's pointers; the awaited future carries no value, only the job's
    // end.
    co_await QtConcurrent::run([target, savedKey, saved, fields, intent] {
        target->saveArticle(*savedKey, *saved, fields, intent);
    });
}

QCoro::Task<std::optional<Article>> findArticleInBackground(ArticleCache &store, QString url)
{
    ArticleCache *const target = &store;
    const QString *const address = &url;
    std::optional<Article> found =
        co_await QtConcurrent::run([target, address] { return target->findArticle(*address); });
    co_return found;
}

QCoro::Task<std::optional<QString>> plainTextInBackground(QString html)
{
    const QString *const source = &html;
    std::optional<QString> text = co_await QtConcurrent::run([source] { return htmlToPlainText(*source); });
    co_return text;
}

QCoro::Task<Result<DocumentText>> documentTextInBackground(DocumentType type, DownloadedDocument document)
{
    const DownloadedDocument *const source = &document;
    Result<DocumentText> text =
        co_await QtConcurrent::run([type, source] { return DocumentDownload::read(type, *source); });
    co_return text;
}

} // namespace brevora
