/*
 * Runs the single-row writes and reads of the articles table on the connection m_db. Each call
 * prepares its statement, binds it through runWith or firstRowAt, and runs it or steps it once.
 * Rows are soft-deleted: isDeleted marks them, reads and most updates skip them, and save turns a
 * deleted address into a fresh row. Callers learn whether a row was touched from m_db.changes()
 * right after the run.
 */
#include "library/ArticleRows.h"

#include "library/ArticleRowUpdate.h"
#include "library/ArticleSchema.h"
#include "library/SqliteConnection.h"

#include <QDateTime>

#include <functional>
#include <tuple>

namespace brevora {

namespace {

// Has no isDeleted condition, so update writes over a deleted row too; bindRecord fills 1 to 8 and
// the url goes in at 9.
const QString updateStatement =
    QStringLiteral("UPDATE \"articles\" SET \"host\" = ?, \"title\" = ?, \"article\" = ?, \"summary\" = ?, "
                   "\"category\" = ?, "
                   "\"subcategory\" = ?, \"tags\" = ?, \"isFavorite\" = ? WHERE (\"url\" = ?)");
const QString favoriteStatement =
    QStringLiteral("UPDATE \"articles\" SET \"isFavorite\" = ? WHERE (\"url\" = ?) AND (\"isDeleted\" = 0)");
// Clears only a deleted row under the address, so that save's insert that follows starts a new
// row.
const QString dropDeletedStatement =
    QStringLiteral("DELETE FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 1)");
// The record's columns in the order of updateStatement, so that one binding serves both.
const QString insertStatement =
    QStringLiteral("INSERT INTO \"articles\" (\"host\", \"title\", \"article\", \"summary\", \"category\", "
                   "\"subcategory\", \"tags\", \"isFavorite\", \"url\", \"modifiedDate\", \"isDeleted\") "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
// Sets the flag on every row with the address, whatever its current state.
const QString deleteStatement =
    QStringLiteral("UPDATE \"articles\" SET \"isDeleted\" = 1 WHERE (\"url\" = ?)");
// Matches only deleted rows, so changes() afterwards tells restore whether there was one to bring
// back.
const QString restoreStatement =
    QStringLiteral("UPDATE \"articles\" SET \"isDeleted\" = 0 WHERE (\"url\" = ?) AND (\"isDeleted\" = 1)");
// modifiedDate is set only by the insert in save; neither update statement writes it, so it keeps
// the time the row was added.
const QString addedDateStatement = QStringLiteral(
    "SELECT \"modifiedDate\" FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0) LIMIT 1");
const QString findStatement = QStringLiteral(
    "SELECT \"url\", \"host\", \"title\", \"article\", \"summary\", \"category\", \"subcategory\", \"tags\", "
    "\"isFavorite\" FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0) LIMIT 1");
const QString keysStatement =
    QStringLiteral("SELECT \"url\" FROM \"articles\" WHERE (\"isDeleted\" = 0) ORDER BY rowid");
// A deleted row under an address no link can have: a save's insert, with nothing any reader would see.
const QString writeCheckStatement = QStringLiteral(
    "INSERT OR REPLACE INTO \"articles\" (\"url\", \"host\", \"title\", \"article\", \"summary\", "
    "\"category\", \"subcategory\", \"tags\", \"isDeleted\", \"isFavorite\") "
    "VALUES ('brevora:write-check', '', '', '', '', '', '', '', 1, 0)");

// Converts to UTC and writes date, time and milliseconds with no zone suffix, which addedDate
// reads back as UTC.
QString modifiedDateText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

qint64 flag(bool set)
{
    return set ? 1 : 0;
}

// Binds the host and the record's fields as parameters 1 to 8.
SqliteStatement &bindRecord(SqliteStatement &statement, const QString &host, const Article &article)
{
    return statement.bind(1, host)
        .bind(2, article.title)
        .bind(3, article.article)
        .bind(4, article.summary)
        .bind(5, article.category)
        .bind(6, article.subcategory)
        .bind(7, joinTags(article.tags))
        .bind(8, flag(article.isFavorite));
}

// A failed prepare returns its error before bind runs; otherwise the result is the status of
// running the bound statement once.
Status<> runWith(SqliteConnection &db, const QString &sql, const std::function<void(SqliteStatement &)> &bind)
{
    Result<SqliteStatement> statement = db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    bind(statement.value());
    return statement.value().run();
}

} // namespace

Status<> ArticleRows::save(const QString &key, const Article &article, const QString &parsedHost,
                           ArticleFields fields)
{
    // The update, the removal of a deleted row and the insert run in one transaction through
    // ArticleSchema::inTransaction.
    return ArticleSchema::inTransaction(m_db, [&]() -> Status<> {
        Status<> updated =
            runWith(m_db, ArticleRowUpdate::statement(fields), [&](SqliteStatement &statement) {
                ArticleRowUpdate::bind(statement, parsedHost, article, fields, key);
            });
        // A failed update, or one that changed a live row, ends the save here. Zero changes means
        // no live row had the key, so the address needs a new row.
        if (!updated || m_db.changes() > 0) {
            return updated;
        }
        // A link the user deleted and adds again comes back as a new row.
        Status<> dropped = runWith(m_db, dropDeletedStatement,
                                   [&](SqliteStatement &statement) { statement.bind(1, article.url); });
        if (!dropped) {
            return dropped;
        }
        return runWith(m_db, insertStatement, [&](SqliteStatement &statement) {
            // The record's own host, not the parsed one: a placeholder goes in with an empty host and gets
            // its host from the address at the next save, which is an update.
            bindRecord(statement, article.host, article)
                .bind(9, article.url)
                .bind(10, modifiedDateText(QDateTime::currentDateTimeUtc()));
        });
    });
}

// Writes every record field, isFavorite included, with no field selection, matching on url alone.
Status<> ArticleRows::update(const QString &url, const Article &article)
{
    return runWith(m_db, updateStatement, [&](SqliteStatement &statement) {
        bindRecord(statement, article.host, article).bind(9, url);
    });
}

Result<bool> ArticleRows::setFavorite(const QString &url, bool isFavorite)
{
    Status<> updated = runWith(m_db, favoriteStatement, [&](SqliteStatement &statement) {
        statement.bind(1, flag(isFavorite)).bind(2, url);
    });
    if (!updated) {
        return updated.error();
    }
    // True only when a live row with the address was changed; a missing or deleted row gives
    // false, not an error.
    return m_db.changes() > 0;
}

// Soft delete: the row stays in the table and save or restore can bring it back.
Status<> ArticleRows::markDeleted(const QString &url)
{
    return runWith(m_db, deleteStatement, [&](SqliteStatement &statement) { statement.bind(1, url); });
}

Result<bool> ArticleRows::restore(const QString &url)
{
    Status<> restored =
        runWith(m_db, restoreStatement, [&](SqliteStatement &statement) { statement.bind(1, url); });
    if (!restored) {
        return restored.error();
    }
    return m_db.changes() > 0;
}

Result<QStringList> ArticleRows::liveKeys()
{
    Result<SqliteStatement> statement = m_db.prepare(keysStatement);
    if (!statement) {
        return statement.error();
    }
    QStringList keys;
    for (;;) {
        Result<bool> row = statement.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            return keys;
        }
        keys.append(statement.value().text(0));
    }
}

// Returns the statement already stepped onto its first row, so the caller reads its columns; an
// empty optional means no row matched.
Result<std::optional<SqliteStatement>> ArticleRows::firstRowAt(const QString &sql, const QString &url)
{
    Result<SqliteStatement> statement = m_db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    statement.value().bind(1, url);
    Result<bool> found = statement.value().step();
    if (!found) {
        return found.error();
    }
    if (!found.value()) {
        return std::optional<SqliteStatement>();
    }
    // The statement is moved out rather than read here, so its current row stays readable by the
    // caller.
    return std::optional<SqliteStatement>(std::move(statement).value());
}

Result<std::optional<Article>> ArticleRows::liveRow(const QString &url)
{
    Result<std::optional<SqliteStatement>> found = firstRowAt(findStatement, url);
    if (!found) {
        return found.error();
    }
    if (!found.value()) {
        return std::optional<Article>();
    }
    SqliteStatement &row = *found.value();
    Article article;
    article.url = row.text(0);
    article.host = row.text(1);
    article.title = row.text(2);
    article.article = row.text(3);
    article.summary = row.text(4);
    article.category = row.text(5);
    article.subcategory = row.text(6);
    article.tags = splitTags(row.text(7));
    article.isFavorite = row.integer(8) != 0;
    return std::optional<Article>(std::move(article));
}

Result<std::optional<QDateTime>> ArticleRows::addedDate(const QString &url)
{
    Result<std::optional<SqliteStatement>> found = firstRowAt(addedDateStatement, url);
    if (!found) {
        return found.error();
    }
    if (!found.value()) {
        return std::optional<QDateTime>();
    }
    const SqliteStatement &row = *found.value();
    // Written in UTC without a zone; an unreadable text is no date rather than an error.
    QDateTime date = QDateTime::fromString(row.text(0), Qt::ISODateWithMs);
    if (!date.isValid()) {
        return std::optional<QDateTime>();
    }
    // The parsed text has no zone, so Qt reads it as local time; setting UTC keeps the same clock
    // fields and marks them as UTC, as they were written.
    date.setTimeSpec(Qt::UTC);
    return std::optional<QDateTime>(date);
}

// Does the same trial write as ArticleCache::checkWritable, without its lock, its availability
// check or its message wrapping.
Status<> ArticleRows::tryWrite()
{
    // The insert takes the write lock, writes the rollback journal and walks the table, as a save does.
    Status<> written = m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (written) {
        written = m_db.execute(writeCheckStatement);
        // The check never keeps its row; a failed insert may already have ended the transaction.
        std::ignore = m_db.execute(QStringLiteral("ROLLBACK"));
    }
    // Holds BEGIN IMMEDIATE's failure, the insert's failure, or success; the rollback's own
    // outcome never changes it.
    return written;
}

} // namespace brevora
