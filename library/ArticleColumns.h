#pragma once

#include "library/Article.h"

#include <QString>

namespace brevora {

class SqliteStatement;

// The columns of an article as whole-article reads select them, and the article read back from them.
struct ArticleColumns
{
    // "url" to "modifiedDate", quoted and comma-separated, for a statement's select list. A function, so that
    // statements other files make before main can use it.
    static QString list();
    // The article of a row that selected list from column first on.
    static Article read(const SqliteStatement &row, int first);
};

} // namespace brevora
