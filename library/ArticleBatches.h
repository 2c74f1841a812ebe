#pragma once

#include "base/Result.h"
#include "library/Article.h"
#include "library/ImportCounts.h"

#include <QList>

namespace brevora {

class SqliteConnection;

// Live articles in insertion order, with the place of the last one to read on from.
struct ArticlePage
{
    QList<Article> articles;
    qint64 lastRowid = 0;
};

// The reads and writes of many rows of the table "articles" at once, through one connection.
class ArticleBatches
{
public:
    explicit ArticleBatches(SqliteConnection &db) : m_db(db) {}

    // Inserts each article whose address no live row holds, in order and numbered on from afterRowid (the
    // table's last row), with its own host and its date (now when it has none); an address only a deleted
    // row holds comes back as a new row. Runs in the caller's transaction, which a failure must roll back.
    Result<ImportCounts> insertAbsent(const QList<Article> &articles, qint64 afterRowid);

    // Up to limit live articles after the row afterRowid (0: from the first), every field read.
    Result<ArticlePage> livePage(qint64 afterRowid, int limit);

    // The highest rowid in the table; 0 when it is empty.
    Result<qint64> lastRowid();

private:
    SqliteConnection &m_db;
};

} // namespace brevora
