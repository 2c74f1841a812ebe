/*
 * Reads and writes the articles table for merges, including deleted rows. read fetches one row by
 * url, forEach walks every row in rowid order, and write updates or inserts a row using the same
 * binding for both statements. rowAt turns a result row into a StoredArticle with the deleted
 * mark.
 */
#include "sync/StoredRows.h"

#include "library/ArticleColumns.h"
#include "library/StoredDate.h"

namespace brevora {

namespace {

// The article's columns, then the deleted mark.
const QString readStatement =
    QStringLiteral("SELECT %1, \"isDeleted\" FROM \"articles\" WHERE (\"url\" = ?) LIMIT 1")
        .arg(ArticleColumns::list());
const QString allStatement =
    QStringLiteral("SELECT %1, \"isDeleted\" FROM \"articles\" ORDER BY rowid").arg(ArticleColumns::list());

StoredArticle rowAt(const SqliteStatement &row)
{
    // The deleted mark follows the article's columns in both SELECTs and is read at index 10.
    return StoredArticle{ArticleColumns::read(row, 0), row.integer(10) != 0};
}

// The columns in the same order in both, so that one binding serves both.
const QString updateStatement = QStringLiteral(
    "UPDATE \"articles\" SET \"host\" = ?, \"title\" = ?, \"article\" = ?, \"summary\" = ?, \"category\" = "
    "?, "
    "\"subcategory\" = ?, \"modifiedDate\" = ?, \"tags\" = ?, \"isDeleted\" = ?, \"isFavorite\" = ? "
    "WHERE (\"url\" = ?)");
// url is last in both statements, so position 11 binds the WHERE clause of the update and the url
// value of the insert.
const QString insertStatement = QStringLiteral(
    "INSERT INTO \"articles\" (\"host\", \"title\", \"article\", \"summary\", \"category\", \"subcategory\", "
    "\"modifiedDate\", \"tags\", \"isDeleted\", \"isFavorite\", \"url\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?)");

} // namespace

StoredRows::StoredRows(SqliteConnection &db)
    : m_db(db), m_read(readStatement), m_update(updateStatement), m_insert(insertStatement)
{}

Result<std::optional<StoredArticle>> StoredRows::read(const QString &url)
{
    return m_read.firstRow(m_db, url, [](const SqliteStatement &row) { return rowAt(row); });
}

Status<> StoredRows::forEach(const std::function<Status<>(const StoredArticle &)> &visit)
{
    // Prepared for each call, so separate walks do not share a statement.
    Result<SqliteStatement> statement = m_db.prepare(allStatement);
    if (!statement) {
        return statement.error();
    }
    for (;;) {
        Result<bool> found = statement.value().step();
        if (!found) {
            return found.error();
        }
        if (!found.value()) {
            return Done{};
        }
        // The first failure from visit stops the walk and is returned as is.
        if (Status<> visited = visit(rowAt(statement.value())); !visited) {
            return visited;
        }
    }
}

Status<> StoredRows::run(ReusedStatement &statement, const StoredArticle &stored)
{
    Result<SqliteStatement *> prepared = statement.on(m_db);
    if (!prepared) {
        return prepared.error();
    }
    const Article &article = stored.article;
    SqliteStatement &row = *prepared.value();
    row.bind(1, article.host)
        .bind(2, article.title)
        .bind(3, article.article)
        .bind(4, article.summary)
        .bind(5, article.category)
        .bind(6, article.subcategory);
    // A missing modified date is stored as NULL, not as empty text.
    if (article.modifiedDate) {
        row.bind(7, storedDateText(*article.modifiedDate));
    } else {
        row.bindNull(7);
    }
    row.bind(8, joinTags(article.tags))
        .bind(9, qint64(stored.isDeleted ? 1 : 0))
        .bind(10, qint64(article.isFavorite ? 1 : 0))
        .bind(11, article.url);
    return row.run();
}

Status<> StoredRows::write(const StoredArticle &stored, bool exists)
{
    // exists must match the table: an update of a missing row changes nothing, and an insert of an
    // existing address adds a second row for it unless the schema forbids that.
    return run(exists ? m_update : m_insert, stored);
}

} // namespace brevora
