/*
 * Maps the reading queue onto the readQueue table beside articles. The queue is derived from live
 * articles with an empty summary, left-joined to their readQueue rows, so an article with no row
 * reads as untried with zero defaults. A reader claims an entry by writing its name and time into
 * the row. The claim ends through release, recordFailure (which also stores the retry state) or
 * finish (which deletes the row). releaseClaims and the claim lifetime free the claims of stopped
 * readers, and retryFailed deletes rows so their articles count as untried again. Only entries
 * copes with a missing table.
 */
#include "library/ReadQueueRows.h"

#include "library/ArticleSchema.h"
#include "library/SqliteConnection.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brevora {

const QString ReadQueueRows::createTableStatement =
    QStringLiteral("CREATE TABLE IF NOT EXISTS \"readQueue\" (\"url\" TEXT PRIMARY KEY NOT NULL, "
                   "\"attempts\" INTEGER NOT NULL DEFAULT 0, \"failure\" TEXT NOT NULL DEFAULT '', "
                   "\"failedForGood\" INTEGER NOT NULL DEFAULT 0, \"notBefore\" INTEGER NOT NULL DEFAULT 0, "
                   "\"reader\" TEXT NOT NULL DEFAULT '', \"claimedAt\" INTEGER NOT NULL DEFAULT 0)");

namespace {

// The live articles without a summary and their queue rows; the caller adds conditions and an order.
const QString entryColumns = QStringLiteral(
    "SELECT a.url, a.title, COALESCE(q.attempts, 0), COALESCE(q.failure, ''), COALESCE(q.failedForGood, 0), "
    "COALESCE(q.notBefore, 0), COALESCE(q.reader, '') FROM articles a LEFT JOIN readQueue q ON q.url = a.url "
    "WHERE a.isDeleted = 0 AND a.summary = ''");

// The column order matches both entryColumns and the fallback select in entries: url, title,
// attempts, failure, failedForGood, notBefore, reader. Any nonzero failedForGood reads as true.
QueueEntry entryAt(const SqliteStatement &statement)
{
    return QueueEntry{statement.text(0), statement.text(1),         static_cast<int>(statement.integer(2)),
                      statement.text(3), statement.integer(4) != 0, statement.integer(5),
                      statement.text(6)};
}

} // namespace

// Table names in sqlite_master are unique, so the count is 0 or 1.
Result<bool> ReadQueueRows::tableExists()
{
    Result<qint64> tables = m_db.integerValue(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'readQueue'"));
    if (!tables) {
        return tables.error();
    }
    return tables.value() != 0;
}

Status<> ReadQueueRows::ensureTable()
{
    Result<bool> exists = tableExists();
    if (!exists) {
        return exists.error();
    }
    if (exists.value()) {
        return Done{};
    }
    return m_db.execute(createTableStatement);
}

Result<QList<QueueEntry>> ReadQueueRows::entries()
{
    Result<bool> exists = tableExists();
    if (!exists) {
        return exists.error();
    }
    // A file this build may only read has no queue table yet: every article there is still untried.
    const QString sql = exists.value()
                            ? entryColumns + QStringLiteral(" ORDER BY a.rowid")
                            : QStringLiteral("SELECT url, title, 0, '', 0, 0, '' FROM articles "
                                             "WHERE isDeleted = 0 AND summary = '' ORDER BY rowid");
    Result<SqliteStatement> statement = m_db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    QList<QueueEntry> found;
    // Steps until no row is left; an error on any step discards the rows gathered so far.
    while (true) {
        Result<bool> row = statement.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            return found;
        }
        found.append(entryAt(statement.value()));
    }
}

Result<std::optional<QueueEntry>> ReadQueueRows::claimNext(qint64 now, const QString &reader,
                                                           const QStringList &passedOver)
{
    std::optional<QueueEntry> claimed;
    // The choice of article and its claim run in one transaction, so they are committed together
    // or not at all.
    const Status<> done = ArticleSchema::inTransaction(m_db, [&]() -> Status<> {
        Result<SqliteStatement> next = m_db.prepare(
            entryColumns +
            QStringLiteral(" AND COALESCE(q.failedForGood, 0) = 0 AND COALESCE(q.notBefore, 0) <= ?1 "
                           "AND (COALESCE(q.reader, '') = '' OR q.claimedAt < ?2) "
                           "AND a.url NOT IN (SELECT value FROM json_each(?3)) "
                           "ORDER BY a.rowid LIMIT 1"));
        if (!next) {
            return next.error();
        }
        // All URLs to skip travel as one JSON array bound to ?3 and expanded by json_each, so any
        // number fit one parameter; an empty list gives [] and excludes nothing.
        const QString passedOverJson = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(passedOver)).toJson(QJsonDocument::Compact));
        // ?2 is the oldest claim still honoured. At now = 10,000,000 ms, a claim made before
        // 6,400,000 (one hour earlier) is taken over.
        next.value().bind(1, now).bind(2, now - claimLifetimeMs).bind(3, passedOverJson);
        Result<bool> row = next.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            return Done{};
        }
        QueueEntry entry = entryAt(next.value());
        // For an untried article the upsert creates a row with default attempts and failure. For
        // an existing row it changes only reader and claimedAt, so earlier failure counts survive
        // the claim.
        Result<SqliteStatement> claim = m_db.prepare(QStringLiteral(
            "INSERT INTO readQueue (url, reader, claimedAt) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(url) DO UPDATE SET reader = excluded.reader, claimedAt = excluded.claimedAt"));
        if (!claim) {
            return claim.error();
        }
        if (Status<> written = claim.value().bind(1, entry.url).bind(2, reader).bind(3, now).run();
            !written) {
            return written;
        }
        // entry was read before the write, so its reader is set here to match the row.
        entry.reader = reader;
        claimed = std::move(entry);
        return Done{};
    });
    if (!done) {
        return done.error();
    }
    return claimed;
}

Result<std::optional<qint64>> ReadQueueRows::nextReadyTime()
{
    // Only existing, unclaimed, not-failed-for-good rows of waiting articles count; an untried
    // article has no row and never sets this time.
    Result<SqliteStatement> statement = m_db.prepare(
        QStringLiteral("SELECT min(q.notBefore) FROM readQueue q JOIN articles a ON a.url = q.url "
                       "WHERE a.isDeleted = 0 AND a.summary = '' AND q.failedForGood = 0 AND q.reader = ''"));
    if (!statement) {
        return statement.error();
    }
    Result<bool> row = statement.value().step();
    if (!row) {
        return row.error();
    }
    // min over no rows still gives one row holding NULL, which becomes none here.
    if (!row.value() || statement.value().isNull(0)) {
        return std::optional<qint64>();
    }
    return std::optional<qint64>(statement.value().integer(0));
}

Status<> ReadQueueRows::release(const QString &url, const QString &reader)
{
    // The reader condition leaves alone a claim that another reader has since taken over; a url
    // with no row changes nothing.
    Result<SqliteStatement> statement = m_db.prepare(
        QStringLiteral("UPDATE readQueue SET reader = '', claimedAt = 0 WHERE url = ?1 AND reader = ?2"));
    if (!statement) {
        return statement.error();
    }
    return statement.value().bind(1, url).bind(2, reader).run();
}

Status<> ReadQueueRows::releaseClaims(const std::function<bool(const QString &)> &isGone)
{
    Result<SqliteStatement> claims =
        m_db.prepare(QStringLiteral("SELECT DISTINCT reader FROM readQueue WHERE reader <> ''"));
    if (!claims) {
        return claims.error();
    }
    // Readers are collected first and released afterwards, so no update runs while the select is
    // still stepping; isGone is asked once per distinct reader.
    QStringList gone;
    while (true) {
        Result<bool> row = claims.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            break;
        }
        if (const QString reader = claims.value().text(0); isGone(reader)) {
            gone.append(reader);
        }
    }
    // Each reader is released by its own statement; an error stops the loop with the earlier
    // readers already released.
    for (const QString &reader : std::as_const(gone)) {
        Result<SqliteStatement> release =
            m_db.prepare(QStringLiteral("UPDATE readQueue SET reader = '', claimedAt = 0 WHERE reader = ?1"));
        if (!release) {
            return release.error();
        }
        if (Status<> done = release.value().bind(1, reader).run(); !done) {
            return done;
        }
    }
    return Done{};
}

Status<> ReadQueueRows::recordFailure(const QueueEntry &entry)
{
    // The upsert writes every queue field from entry and clears the claim in the same statement.
    // An article with no row gets its first one here, with the given attempts.
    Result<SqliteStatement> statement = m_db.prepare(QStringLiteral(
        "INSERT INTO readQueue (url, attempts, failure, failedForGood, notBefore, reader, claimedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?5, '', 0) ON CONFLICT(url) DO UPDATE SET attempts = excluded.attempts, "
        "failure = excluded.failure, failedForGood = excluded.failedForGood, notBefore = excluded.notBefore, "
        "reader = '', claimedAt = 0"));
    if (!statement) {
        return statement.error();
    }
    return statement.value()
        .bind(1, entry.url)
        .bind(2, qint64(entry.attempts))
        .bind(3, entry.failure)
        .bind(4, qint64(entry.failedForGood ? 1 : 0))
        .bind(5, entry.notBefore)
        .run();
}

Status<> ReadQueueRows::finish(const QString &url)
{
    // Deleting a url that has no row is not an error; it changes nothing.
    Result<SqliteStatement> statement = m_db.prepare(QStringLiteral("DELETE FROM readQueue WHERE url = ?1"));
    if (!statement) {
        return statement.error();
    }
    return statement.value().bind(1, url).run();
}

Result<int> ReadQueueRows::retryFailed(const std::optional<QString> &url)
{
    // Claimed rows are never removed. Without url only rows with a failure text go; with url, an
    // unclaimed row of that url goes whether it failed or not. Once its row is gone, the article
    // counts as untried.
    Result<SqliteStatement> statement =
        url ? m_db.prepare(QStringLiteral("DELETE FROM readQueue WHERE url = ?1 AND reader = ''"))
            : m_db.prepare(QStringLiteral("DELETE FROM readQueue WHERE reader = '' AND failure <> ''"));
    if (!statement) {
        return statement.error();
    }
    if (url) {
        statement.value().bind(1, *url);
    }
    if (Status<> done = statement.value().run(); !done) {
        return done.error();
    }
    // The number of rows the delete removed, e.g. 0 when the url was claimed or had no row.
    return m_db.changes();
}

} // namespace brevora
