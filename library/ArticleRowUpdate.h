#pragma once

#include "library/Article.h"
#include "library/ArticleFields.h"

#include <QString>

namespace brevora {

class SqliteStatement;

// The update a save runs on an address's live row: the host parsed from the address, and the fields the
// writer names, nothing else.
struct ArticleRowUpdate
{
    static QString statement(ArticleFields fields);
    // Binds the host, the named fields' values and the address, in the statement's order.
    static void bind(SqliteStatement &statement, const QString &host, const Article &article,
                     ArticleFields fields, const QString &key);
};

} // namespace brevora
