#pragma once

#include "base/Result.h"
#include "library/Article.h"
#include "library/ArticleFields.h"
#include "library/SqliteConnection.h"

#include <QStringList>

#include <optional>

namespace brevora {


// The reads and writes of the rows of the table "articles" through one connection, each answering its error.
// A row is live while its isDeleted is 0.
class ArticleRows
{
public:
    explicit ArticleRows(SqliteConnection &db) : m_db(db) {}

    // Updates the given fields of the live row at key, or inserts the whole article when there is none.
    Status<> save(const QString &key, const Article &article, const QString &parsedHost,
                  ArticleFields fields);
    // Updates the row at url, deleted or not; never inserts.
    Status<> update(const QString &url, const Article &article);
    // Sets the favourite mark of the live row at url; whether such a row holds the mark now.
    Result<bool> setFavorite(const QString &url, bool isFavorite);
    Status<> markDeleted(const QString &url);
    // Makes the deleted row at url live again; whether there was one.
    Result<bool> restore(const QString &url);

    // The live addresses in insertion order.
    Result<QStringList> liveKeys();
    Result<std::optional<Article>> liveRow(const QString &url);
    // When the live row at url was added; none without a live row or a readable date.
    Result<std::optional<QDateTime>> addedDate(const QString &url);

    // Inserts a row as a save would, and rolls it back: the file is left as it was.
    Status<> tryWrite();

private:
    // The statement stepped onto its first row for the address bound as its one parameter; none without a
    // row.
    Result<std::optional<SqliteStatement>> firstRowAt(const QString &sql, const QString &url);
    SqliteConnection &m_db;
};

} // namespace brevora
