/*
 * Reads and writes many rows of the table "articles" at once. insertAbsent prepares its three
 * statements once. For each article, it counts the live rows holding the address and skips the
 * article when there is one; otherwise it drops any deleted row of that address and inserts a live
 * row with an explicit rowid. livePage reads forward in rowid order from a given rowid and reports
 * the last rowid it returned, so that a caller can ask for the next page. lastRowid gives the
 * starting number for inserts.
 */
#include "library/ArticleBatches.h"

#include "library/ArticleColumns.h"
#include "library/SqliteConnection.h"
#include "library/StoredDate.h"

#include <QDateTime>

namespace brevora {

namespace {

// Only rows with isDeleted = 0 count, so an address that only a deleted row holds is imported
// again.
const QString liveCountStatement =
    QStringLiteral("SELECT count(*) FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0)");
// The deleted row of the address goes first, so that the new live row does not sit beside it.
const QString dropDeletedStatement =
    QStringLiteral("DELETE FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 1)");
// isDeleted is fixed at 0 in the text, and rowid is bound by the caller instead of being chosen by
// SQLite.
const QString insertStatement = QStringLiteral(
    "INSERT INTO \"articles\" (rowid, \"url\", \"host\", \"title\", \"article\", \"summary\", "
    "\"category\", \"subcategory\", \"tags\", \"isFavorite\", \"modifiedDate\", \"isDeleted\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
// Keyset paging: rowid > ? with ORDER BY rowid resumes after the last row seen. rowid is column 0,
// so the article's columns start at column 1.
const QString pageStatement =
    QStringLiteral(
        "SELECT rowid, %1 FROM \"articles\" WHERE (\"isDeleted\" = 0) AND (rowid > ?) ORDER BY rowid "
        "LIMIT ?")
        .arg(ArticleColumns::list());

} // namespace

Result<ImportCounts> ArticleBatches::insertAbsent(const QList<Article> &articles, qint64 afterRowid)
{
    Result<SqliteStatement> live = m_db.prepare(liveCountStatement);
    Result<SqliteStatement> drop = m_db.prepare(dropDeletedStatement);
    Result<SqliteStatement> insert = m_db.prepare(insertStatement);
    // All three are prepared before any row is touched, so a statement that fails to prepare stops
    // the import before it writes anything.
    for (const Result<SqliteStatement> *statement : {&live, &drop, &insert}) {
        if (!*statement) {
            return statement->error();
        }
    }
    // Taken once, so every article without its own date gets the same stored date.
    const QString now = storedDateText(QDateTime::currentDateTimeUtc());
    ImportCounts counts;
    for (const Article &article : articles) {
        // Each prepared statement is reset before it is bound and stepped again for the next
        // article.
        live.value().reset();
        live.value().bind(1, article.url);
        if (Result<bool> row = live.value().step(); !row) {
            return row.error();
        }
        if (live.value().integer(0) > 0) {
            ++counts.alreadyPresent;
            continue;
        }
        drop.value().reset();
        if (Status<> dropped = drop.value().bind(1, article.url).run(); !dropped) {
            return dropped.error();
        }
        insert.value().reset();
        // Rowids follow only the articles actually added. With afterRowid 10, the first insert
        // gets 11 and the next gets 12, even if a skipped article lies between them.
        insert.value()
            .bind(1, afterRowid + counts.added + 1)
            .bind(2, article.url)
            .bind(3, article.host)
            .bind(4, article.title)
            .bind(5, article.article)
            .bind(6, article.summary)
            .bind(7, article.category)
            .bind(8, article.subcategory)
            .bind(9, joinTags(article.tags))
            .bind(10, qint64(article.isFavorite ? 1 : 0))
            .bind(11, article.modifiedDate ? storedDateText(*article.modifiedDate) : now);
        // Rows already inserted stay until the caller's transaction is rolled back.
        if (Status<> inserted = insert.value().run(); !inserted) {
            return inserted.error();
        }
        ++counts.added;
    }
    return counts;
}

Result<ArticlePage> ArticleBatches::livePage(qint64 afterRowid, int limit)
{
    Result<SqliteStatement> statement = m_db.prepare(pageStatement);
    if (!statement) {
        return statement.error();
    }
    SqliteStatement &row = statement.value();
    row.bind(1, afterRowid).bind(2, qint64(limit));
    ArticlePage page;
    // Starts at afterRowid, so a page with no rows keeps the caller's place.
    page.lastRowid = afterRowid;
    for (;;) {
        Result<bool> found = row.step();
        if (!found) {
            return found.error();
        }
        // step answers false when no row is left. The page then holds at most limit articles.
        if (!found.value()) {
            return page;
        }
        page.lastRowid = row.integer(0);
        page.articles.append(ArticleColumns::read(row, 1));
    }
}

Result<qint64> ArticleBatches::lastRowid()
{
    // coalesce turns the NULL max of an empty table into 0. Deleted rows count too, so new rowids
    // never reuse their numbers.
    return m_db.integerValue(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM \"articles\""));
}

} // namespace brevora
