#pragma once

#include <QString>

namespace brevora {
class ArticleCache;
class LibrarySync;
} // namespace brevora

namespace brevora::cli {

// The live articles in the order they were first added: url, host, title, category, tags and the
// favourite mark, as tab-separated lines or as one JSON array. 1, with the reason on standard error, when
// the library cannot be read.
int listArticles(ArticleCache &store, bool asJson);

// The stored summary of an article as Markdown; 1 when nothing is stored at the address or the library
// cannot be read.
int showArticle(ArticleCache &store, const QString &address);

// What the user does to one stored article, as the window's commands do it: mark it deleted, set or clear
// its favourite mark, file it under another category of the taxonomy. 1, with the reason on standard
// error, when no live article is stored at the address or the library cannot be read.
int deleteStoredArticle(ArticleCache &store, const QString &address);
int markFavorite(ArticleCache &store, const QString &address, bool isFavorite);
int fileUnder(ArticleCache &store, const QString &address, const QString &category);

// Merges the sync folder's changes and sends this machine's now; 1, with the reason on standard error, when
// that failed.
int syncLibrary(LibrarySync &sync);

} // namespace brevora::cli
