#pragma once

#include "base/Result.h"
#include "library/ReusedStatement.h"
#include "library/SqliteConnection.h"
#include "sync/ChangeRecord.h"

#include <array>
#include <functional>
#include <optional>

namespace brevora {

// What this machine knows of each article's field groups: the clock of the change its row now shows, a
// digest of the values (to tell a write that changed them), and, for changes made here, their place in the
// order this machine made them (0 for changes taken from others). Beside it: the change logs already merged
// and a few counters. Kept in "sync-state.sqlite3" beside the library, attached to the library's connection
// as "sync", so that a merge writes rows and clocks in one transaction.
class SyncLedger
{
public:
    struct Entry
    {
        Clock clock;
        qint64 digest = 0;
        qint64 sequence = 0;
    };
    using Entries = std::array<std::optional<Entry>, fieldGroupCount>;

    struct Change
    {
        QString url;
        FieldGroup group;
        Clock clock;
        qint64 sequence = 0;
    };

    static const QString fileName;

    // Its statements for single articles are prepared once for the object's life.
    explicit SyncLedger(SqliteConnection &db);

    // Attaches the ledger file at path unless it is already, and makes its tables.
    Status<> attach(const QString &path);

    Result<Entries> read(const QString &url);
    Status<> put(const QString &url, FieldGroup group, const Entry &entry);

    // The changes made here after sequence, in the order they were made; the whole ledger from 0 when
    // everything is asked for (all).
    Status<> changesAfter(qint64 sequence, bool all, const std::function<Status<>(const Change &)> &visit);
    Result<qint64> lastSequence();

    Result<bool> isApplied(const QString &machine, const QString &file);
    Status<> markApplied(const QString &machine, const QString &file);

    Result<QString> value(const QString &key);
    Status<> setValue(const QString &key, const QString &value);

private:
    SqliteConnection &m_db;
    ReusedStatement m_read;
    ReusedStatement m_put;
};

} // namespace brevora
