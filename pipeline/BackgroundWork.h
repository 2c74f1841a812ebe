#pragma once

#include "acquire/DocumentDownload.h"
#include "library/Article.h"
#include "library/ArticleFields.h"
#include "library/WriteIntent.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace brevora {

class ArticleCache;

// Steps of a reading run that need no main thread, run on the thread pool and awaited, so a store write
// (and the regrouping after it) or a long page's text walk never holds up the main thread while a summary
// streams in. A run awaits each call before its next step, so its own writes land in order.
// Writes the fields a step produced (ArticleCache::saveArticle).
QCoro::Task<> saveArticleInBackground(ArticleCache &store, QString key, Article article, ArticleFields fields,
                                      WriteIntent intent = WriteIntent::step);
QCoro::Task<std::optional<Article>> findArticleInBackground(ArticleCache &store, QString url);

// The text of a downloaded document (DocumentDownload::read), worked out on the thread pool.
QCoro::Task<Result<DocumentText>> documentTextInBackground(DocumentType type, DownloadedDocument document);

// The plain text of a page's HTML, worked out on the thread pool; none as htmlToPlainText gives it.
QCoro::Task<std::optional<QString>> plainTextInBackground(QString html);

} // namespace brevora
