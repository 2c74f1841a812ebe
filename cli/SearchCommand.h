#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brevora {
class ArticleCache;
}

namespace brevora::cli {

// What "search" was asked: the query and how to answer.
struct SearchRequest
{
    QString query;
    bool asJson = false;
    int limit = 20;
};

// The request in the arguments, or why they do not make one.
struct SearchArguments
{
    std::optional<SearchRequest> request;
    QString problem;
};
SearchArguments parseSearchArguments(const QStringList &arguments);

// Keeps the library's search index in cachesFolder, built first when it is missing or out of date; then
// prints the articles matching the query, best first: address, title and snippet (matches in square brackets)
// as tab-separated lines, or one JSON array of objects with the keys url, title, snippet and matches. 1, with
// the reason on standard error, when the library or its index cannot be read.
int searchArticles(ArticleCache &store, const QString &cachesFolder, const SearchRequest &request);

} // namespace brevora::cli
