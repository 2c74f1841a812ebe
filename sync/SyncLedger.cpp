/*
 * Keeps per-article sync state in a SQLite database attached as "sync" to an existing connection:
 * one clock row per article and field group, the change logs already merged, and string key/value
 * pairs. attach must succeed before any other call, since every statement names the "sync" schema.
 * read and put run on statements that ReusedStatement holds for the object's life, while the other
 * methods prepare theirs on each call. changesAfter streams rows to a caller's visitor instead of
 * building a list, and stops at the first failing step or visit.
 */
#include "sync/SyncLedger.h"

namespace brevora {

// Name of the ledger file, joined to a folder by callers.
const QString SyncLedger::fileName = QStringLiteral("sync-state.sqlite3");

namespace {

// Run in this order by attach, each guarded by IF NOT EXISTS so a second attach leaves existing
// data alone. The seq index serves the "seq > ?" query and its ORDER BY in changesAfter.
const QString tables[] = {
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"sync\".\"clocks\" (\"url\" TEXT NOT NULL, \"grp\" INTEGER NOT "
        "NULL, \"time\" INTEGER NOT NULL, \"machine\" TEXT NOT NULL, \"digest\" INTEGER NOT NULL, "
        "\"seq\" INTEGER NOT NULL, PRIMARY KEY (\"url\", \"grp\"))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS \"sync\".\"clocks_seq\" ON \"clocks\" (\"seq\")"),
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"sync\".\"applied\" (\"machine\" TEXT NOT NULL, \"file\" TEXT "
        "NOT NULL, PRIMARY KEY (\"machine\", \"file\"))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS \"sync\".\"meta\" (\"key\" TEXT PRIMARY KEY NOT NULL, "
                   "\"value\" TEXT NOT NULL)"),
};

// The (url, grp) primary key gives at most one row per field group, so read fills each array slot
// at most once.
const QString readStatement = QStringLiteral(
    "SELECT \"grp\", \"time\", \"machine\", \"digest\", \"seq\" FROM \"sync\".\"clocks\" WHERE \"url\" = ?");
// On a duplicate (url, grp) this replaces the whole row, so put always overwrites the group's
// clock, digest and sequence together.
const QString putStatement =
    QStringLiteral("INSERT OR REPLACE INTO \"sync\".\"clocks\" (\"url\", \"grp\", \"time\", \"machine\", "
                   "\"digest\", \"seq\") VALUES (?, ?, ?, ?, ?, ?)");

} // namespace

SyncLedger::SyncLedger(SqliteConnection &db) : m_db(db), m_read(readStatement), m_put(putStatement) {}

Status<> SyncLedger::attach(const QString &path)
{
    // ATTACH fails if the name is already in use, so this counts "sync" among the connection's
    // databases and attaches only when the count is 0.
    Result<qint64> attached =
        m_db.integerValue(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'sync'"));
    if (!attached) {
        return attached.error();
    }
    if (attached.value() == 0) {
        Result<SqliteStatement> attach = m_db.prepare(QStringLiteral("ATTACH DATABASE ? AS \"sync\""));
        if (!attach) {
            return attach.error();
        }
        if (Status<> done = attach.value().bind(1, path).run(); !done) {
            return done;
        }
    }
    // Stops at the first failing statement; tables made before it stay.
    for (const QString &table : tables) {
        if (Status<> made = m_db.execute(table); !made) {
            return made;
        }
    }
    return Done{};
}

Result<SyncLedger::Entries> SyncLedger::read(const QString &url)
{
    Result<SqliteStatement *> statement = m_read.on(m_db);
    if (!statement) {
        return statement.error();
    }
    SqliteStatement &row = *statement.value();
    row.bind(1, url);
    Entries entries;
    for (;;) {
        Result<bool> found = row.step();
        if (!found) {
            return found.error();
        }
        if (!found.value()) {
            return entries;
        }
        // Rows whose group lies outside 0..fieldGroupCount-1 are skipped so the array index stays
        // in bounds; their slots stay empty, as do groups with no row.
        const qint64 group = row.integer(0);
        if (group < 0 || group >= fieldGroupCount) {
            continue;
        }
        // Column indices follow readStatement: grp 0, time 1, machine 2, digest 3, seq 4.
        entries[size_t(group)] = Entry{Clock{row.integer(1), row.text(2)}, row.integer(3), row.integer(4)};
    }
}

Status<> SyncLedger::put(const QString &url, FieldGroup group, const Entry &entry)
{
    Result<SqliteStatement *> statement = m_put.on(m_db);
    if (!statement) {
        return statement.error();
    }
    // Bind positions follow the column list in putStatement.
    return statement.value()
        ->bind(1, url)
        .bind(2, qint64(group))
        .bind(3, entry.clock.time)
        .bind(4, entry.clock.machine)
        .bind(5, entry.digest)
        .bind(6, entry.sequence)
        .run();
}

// With all, sequence is ignored and every row with a positive time comes in url and group order.
// Otherwise only rows with seq above sequence come, in seq order: for sequence 5 and rows with seq
// 0, 6 and 9, the visitor sees 6 then 9.
Status<> SyncLedger::changesAfter(qint64 sequence, bool all,
                                  const std::function<Status<>(const Change &)> &visit)
{
    Result<SqliteStatement> statement = m_db.prepare(
        all ? QStringLiteral(
                  "SELECT \"url\", \"grp\", \"time\", \"machine\", \"seq\" FROM \"sync\".\"clocks\" "
                  "WHERE \"time\" > 0 ORDER BY \"url\", \"grp\"")
            : QStringLiteral(
                  "SELECT \"url\", \"grp\", \"time\", \"machine\", \"seq\" FROM \"sync\".\"clocks\" "
                  "WHERE \"seq\" > ? ORDER BY \"seq\""));
    if (!statement) {
        return statement.error();
    }
    SqliteStatement &row = statement.value();
    // Only the non-all query has a placeholder to bind.
    if (!all) {
        row.bind(1, sequence);
    }
    for (;;) {
        Result<bool> found = row.step();
        if (!found) {
            return found.error();
        }
        if (!found.value()) {
            return Done{};
        }
        const qint64 group = row.integer(1);
        if (group < 0 || group >= fieldGroupCount) {
            continue;
        }
        // A failing visit ends the walk and its status is returned as is.
        if (Status<> visited = visit(
                Change{row.text(0), FieldGroup(group), Clock{row.integer(2), row.text(3)}, row.integer(4)});
            !visited) {
            return visited;
        }
    }
}

Result<qint64> SyncLedger::lastSequence()
{
    // coalesce turns the NULL that max gives on an empty table into 0.
    return m_db.integerValue(QStringLiteral("SELECT coalesce(max(\"seq\"), 0) FROM \"sync\".\"clocks\""));
}

Result<bool> SyncLedger::isApplied(const QString &machine, const QString &file)
{
    Result<SqliteStatement> statement = m_db.prepare(
        QStringLiteral("SELECT count(*) FROM \"sync\".\"applied\" WHERE \"machine\" = ? AND \"file\" = ?"));
    if (!statement) {
        return statement.error();
    }
    statement.value().bind(1, machine).bind(2, file);
    Result<bool> found = statement.value().step();
    if (!found) {
        return found.error();
    }
    // count(*) yields one row; if no row came back, the file is taken as not applied.
    return found.value() && statement.value().integer(0) > 0;
}

Status<> SyncLedger::markApplied(const QString &machine, const QString &file)
{
    Result<SqliteStatement> statement = m_db.prepare(
        QStringLiteral("INSERT OR IGNORE INTO \"sync\".\"applied\" (\"machine\", \"file\") VALUES (?, ?)"));
    if (!statement) {
        return statement.error();
    }
    return statement.value().bind(1, machine).bind(2, file).run();
}

Result<QString> SyncLedger::value(const QString &key)
{
    Result<SqliteStatement> statement =
        m_db.prepare(QStringLiteral("SELECT \"value\" FROM \"sync\".\"meta\" WHERE \"key\" = ?"));
    if (!statement) {
        return statement.error();
    }
    statement.value().bind(1, key);
    Result<bool> found = statement.value().step();
    if (!found) {
        return found.error();
    }
    // A missing key and a stored empty value both give an empty string.
    return found.value() ? statement.value().text(0) : QString();
}

Status<> SyncLedger::setValue(const QString &key, const QString &value)
{
    Result<SqliteStatement> statement = m_db.prepare(
        QStringLiteral("INSERT OR REPLACE INTO \"sync\".\"meta\" (\"key\", \"value\") VALUES (?, ?)"));
    if (!statement) {
        return statement.error();
    }
    return statement.value().bind(1, key).bind(2, value).run();
}

} // namespace brevora
