#pragma once

#include <QString>

namespace brevora {
class ArticleCache;
}

namespace brevora::cli {

// The live articles in the order they were first added: url, host, title, category, tags and the
// favourite mark, as tab-separated lines or as one JSON array. 1, with the reason on standard error, when
// the library cannot be read.
int listArticles(ArticleCache &store, bool asJson);

// The stored summary of an article as Markdown; 1 when nothing is stored at the address or the library
// cannot be read.
int showArticle(ArticleCache &store, const QString &address);

} // namespace brevora::cli
