#pragma once

#include <QByteArray>
#include <QString>

namespace brevora {

class ArticleCache;

// A dropped text taken as an article's address: files the stored article under the category, leaving its
// subcategory as it was. Data that is not UTF-8, or an address that is not stored, changes nothing.
// True when the article was re-filed. Any thread: the store serializes its own work.
bool moveArticleToCategory(ArticleCache &store, const QByteArray &droppedText, const QString &category);

} // namespace brevora
