/*
 * Reads the summaries of non-deleted rows from the articles table and folds each one the way the
 * search query is folded. readAll pages through rowids: each batch selects up to 2000 rows after
 * the last rowid seen, in rowid order. read runs one single-row query for each requested position.
 * take steps through a statement and hands each row to the sink while recording its rowid.
 */
#include "ui/browser/FoldedSummaries.h"

#include "library/SqliteConnection.h"
#include "ui/browser/ArticleSearchIndex.h"

namespace brevora {

namespace {

// A batch with fewer rows than this is the last one.
constexpr qint64 rowsPerRead = 2000;

const QString batchStatement =
    QStringLiteral("SELECT rowid, \"summary\" FROM \"articles\" WHERE (\"isDeleted\" = 0) AND (rowid > ?) "
                   "ORDER BY rowid LIMIT ?");
const QString rowStatement =
    QStringLiteral("SELECT rowid, \"summary\" FROM \"articles\" WHERE (\"isDeleted\" = 0) AND (rowid = ?)");

// Hands the statement's rows to the sink; how many there were.
Result<qint64> take(SqliteStatement &statement, const FoldedSummaries::Sink &sink, qint64 &lastPosition)
{
    qint64 rows = 0;
    for (;;) {
        Result<bool> row = statement.step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            return rows;
        }
        ++rows;
        lastPosition = statement.integer(0);
        // The summary is folded with the same function as the query, so substring tests on the
        // bytes agree.
        sink(lastPosition, ArticleSearchIndex::folded(QString::fromUtf8(statement.utf8(1))));
    }
}

} // namespace

Status<> FoldedSummaries::readAll(const QString &databasePath, const Sink &sink)
{
    Result<std::shared_ptr<SqliteConnection>> db = SqliteConnection::open(databasePath);
    if (!db) {
        return db.error();
    }
    qint64 after = 0;
    for (;;) {
        // The statement lives only inside this pass, so it is destroyed before the next batch's
        // statement is prepared and none stays open across batches.
        Result<SqliteStatement> statement = db.value()->prepare(batchStatement);
        if (!statement) {
            return statement.error();
        }
        // The first batch starts after rowid 0; if a batch ends at rowid 2431, the next one asks
        // for rows after 2431.
        statement.value().bind(1, after).bind(2, rowsPerRead);
        const Result<qint64> rows = take(statement.value(), sink, after);
        if (!rows) {
            return rows.error();
        }
        // A final batch of exactly 2000 rows costs one more query, which returns nothing and ends
        // the loop.
        if (rows.value() < rowsPerRead) {
            return Done{};
        }
    }
}

Status<> FoldedSummaries::read(const QString &databasePath, const std::vector<qint64> &positions,
                               const Sink &sink)
{
    Result<std::shared_ptr<SqliteConnection>> db = SqliteConnection::open(databasePath);
    if (!db) {
        return db.error();
    }
    for (const qint64 position : positions) {
        Result<SqliteStatement> statement = db.value()->prepare(rowStatement);
        if (!statement) {
            return statement.error();
        }
        statement.value().bind(1, position);
        // Only receives the rowid from take; a position with no live row yields zero rows, which
        // is not an error.
        qint64 found = 0;
        if (const Result<qint64> rows = take(statement.value(), sink, found); !rows) {
            return rows.error();
        }
    }
    return Done{};
}

} // namespace brevora
