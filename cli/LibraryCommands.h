#pragma once

#include <QString>

namespace brevora::cli {

// The live articles in the order they were first added: url, host, title, category, tags and the
// favourite mark, as tab-separated lines or as one JSON array.
int listArticles(bool asJson);

// The stored summary of an article as Markdown; 1 when nothing is stored at the address.
int showArticle(const QString &address);

} // namespace brevora::cli
