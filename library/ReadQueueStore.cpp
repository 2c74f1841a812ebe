/*
 * Runs each queue operation on the ArticleCache's connection through use. use wraps a
 * ReadQueueRows around the connection, creates the table first for writing calls, and prefixes any
 * error with the library file's path. Results leave each callback through locals captured by
 * reference, because the connection callback returns only a Status. entries is the one call that
 * opens the connection without writing, and ReadQueueRows::entries copes with a missing table
 * itself.
 */
#include "library/ReadQueueStore.h"

#include "library/ArticleCache.h"
#include "library/SqliteConnection.h"

namespace brevora {

Status<> ReadQueueStore::use(bool writes, const std::function<Status<>(ReadQueueRows &)> &work) const
{
    return m_store->useConnection(writes, [&](SqliteConnection &db) -> Status<> {
        ReadQueueRows rows(db);
        // Only writing calls create the table, so a read leaves the file as it was.
        if (writes) {
            if (Status<> ensured = rows.ensureTable(); !ensured) {
                return ensured;
            }
        }
        Status<> done = work(rows);
        // A failure is rebuilt as "the reading queue in <path>: <description>"; a success passes
        // through unchanged.
        if (!done) {
            return Error{
                QStringLiteral("the reading queue in %1: %2").arg(db.path(), done.error().description)};
        }
        return done;
    });
}

Result<QList<QueueEntry>> ReadQueueStore::entries() const
{
    QList<QueueEntry> found;
    const Status<> read = use(false, [&](ReadQueueRows &rows) -> Status<> {
        Result<QList<QueueEntry>> all = rows.entries();
        if (!all) {
            return all.error();
        }
        found = std::move(all).value();
        return Done{};
    });
    if (!read) {
        return read.error();
    }
    return found;
}

Result<std::optional<QueueEntry>> ReadQueueStore::claimNext(qint64 now, const QString &reader,
                                                            const QStringList &passedOver) const
{
    std::optional<QueueEntry> claimed;
    const Status<> done = use(true, [&](ReadQueueRows &rows) -> Status<> {
        Result<std::optional<QueueEntry>> next = rows.claimNext(now, reader, passedOver);
        if (!next) {
            return next.error();
        }
        claimed = std::move(next).value();
        return Done{};
    });
    if (!done) {
        return done.error();
    }
    return claimed;
}

Result<std::optional<qint64>> ReadQueueStore::nextReadyTime() const
{
    std::optional<qint64> when;
    // Passes true although it only reads: its query joins readQueue, which must exist first.
    const Status<> done = use(true, [&](ReadQueueRows &rows) -> Status<> {
        Result<std::optional<qint64>> next = rows.nextReadyTime();
        if (!next) {
            return next.error();
        }
        when = next.value();
        return Done{};
    });
    if (!done) {
        return done.error();
    }
    return when;
}

Status<> ReadQueueStore::release(const QString &url, const QString &reader) const
{
    return use(true, [&](ReadQueueRows &rows) { return rows.release(url, reader); });
}

Status<> ReadQueueStore::releaseClaims(const std::function<bool(const QString &)> &isGone) const
{
    return use(true, [&](ReadQueueRows &rows) { return rows.releaseClaims(isGone); });
}

Status<> ReadQueueStore::recordFailure(const QueueEntry &entry) const
{
    return use(true, [&](ReadQueueRows &rows) { return rows.recordFailure(entry); });
}

Status<> ReadQueueStore::finish(const QString &url) const
{
    return use(true, [&](ReadQueueRows &rows) { return rows.finish(url); });
}

Result<int> ReadQueueStore::retryFailed(const std::optional<QString> &url) const
{
    // count is returned only when the work succeeds; otherwise the error is returned instead.
    int count = 0;
    const Status<> done = use(true, [&](ReadQueueRows &rows) -> Status<> {
        Result<int> retried = rows.retryFailed(url);
        if (!retried) {
            return retried.error();
        }
        count = retried.value();
        return Done{};
    });
    if (!done) {
        return done.error();
    }
    return count;
}

} // namespace brevora
