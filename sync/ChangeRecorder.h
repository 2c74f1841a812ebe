#pragma once

#include "base/Result.h"
#include "library/WriteIntent.h"
#include "sync/ChangeRecord.h"
#include "sync/SyncLedger.h"

#include <QList>
#include <QStringList>

#include <atomic>

namespace brevora {

class SqliteConnection;
class StoredRows;

// Keeps the ledger in step with the rows: a write made here gives each field group it changed a new clock
// of this machine (a change to send), and a merge of changes made elsewhere writes the rows and takes their
// clocks. Called with the library lock held, on the connection the ledger is attached to.
class ChangeRecorder
{
public:
    explicit ChangeRecorder(QString machine) : m_machine(std::move(machine)) {}

    const QString &machine() const { return m_machine; }

    // Reads the place of the last change made here; before any other call.
    Status<> start(SqliteConnection &db);
    // After a write to these addresses.
    Status<> noteWrites(SqliteConnection &db, const QStringList &addresses, WriteIntent intent);
    // Every article, deleted or not, as after a write to it: what the ledger does not know yet becomes a
    // change of this machine.
    Status<> noteAll(SqliteConnection &db);
    // Applies the records that win, in one transaction; the addresses whose rows changed. With resend, the
    // winners also count as changes made here (a library an earlier build left in the sync folder).
    Result<QStringList> merge(SqliteConnection &db, const QList<ChangeRecord> &records, bool resend);

private:
    Status<> noteOne(StoredRows &rows, SyncLedger &ledger, const QString &url, WriteIntent intent);
    Clock nextClock(const std::optional<SyncLedger::Entry> &previous) const;

    QString m_machine;
    std::atomic<qint64> m_lastSequence = 0;
};

} // namespace brevora
