#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevora {

class SqliteConnection;

// Where an article stands in the reading queue. Every live article without a summary is in the queue; the
// added table "readQueue" holds what the queue learned about it, and an article without a row there has
// not been tried yet.
struct QueueEntry
{
    QString url;
    QString title;
    // Reads that failed for a reason that may pass.
    int attempts = 0;
    // Why the last read failed; empty when none has.
    QString failure;
    // Not tried again until the user asks for it.
    bool failedForGood = false;
    // Not tried again before this time, in milliseconds since the epoch.
    qint64 notBefore = 0;
    // The program reading it now ("host:pid"); empty when none is.
    QString reader;

    friend bool operator==(const QueueEntry &, const QueueEntry &) = default;
};

// The reads and writes of the reading queue's table "readQueue" through one connection. The table sits
// beside "articles" and is never needed to read them: the articles table and the file's version stay as
// they are, so an older build, or one on another machine, still opens the file and ignores the table.
class ReadQueueRows
{
public:
    static const QString createTableStatement;
    // A claim older than this is taken for the claim of a program that was stopped without letting go.
    static constexpr qint64 claimLifetimeMs = 60LL * 60 * 1000;

    explicit ReadQueueRows(SqliteConnection &db) : m_db(db) {}

    // Creates the table when it is missing.
    Status<> ensureTable();
    // Every live article without a summary, in the order they were added, with its queue row.
    Result<QList<QueueEntry>> entries();

    // In one transaction: the first article that is waiting, may be tried at now and is read by nobody
    // (or by a claim older than claimLifetimeMs) and is not one of passedOver, claimed for reader. None when
    // no article is ready.
    Result<std::optional<QueueEntry>> claimNext(qint64 now, const QString &reader,
                                                const QStringList &passedOver = {});
    // The earliest time a waiting article that is not ready yet may be tried; none when none waits for one.
    Result<std::optional<qint64>> nextReadyTime();
    // The reader's claim on url ends; the article waits again as it was.
    Status<> release(const QString &url, const QString &reader);
    // Ends every claim the predicate names as one of a program that is gone.
    Status<> releaseClaims(const std::function<bool(const QString &reader)> &isGone);
    // Ends the claim and records the failure.
    Status<> recordFailure(const QueueEntry &entry);
    // The article was read: its row goes.
    Status<> finish(const QString &url);
    // Articles that failed (for good, or waiting after a failure) are tried again from the start; with a
    // url, only that one. The number of articles.
    Result<int> retryFailed(const std::optional<QString> &url = std::nullopt);

private:
    Result<bool> tableExists();

    SqliteConnection &m_db;
};

} // namespace brevora
