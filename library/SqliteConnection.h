#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace brevora {

class SqliteConnection;

// One prepared statement; finalized when it goes out of scope. Parameters are bound by position (from 1).
class SqliteStatement
{
public:
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    SqliteStatement &bind(int index, const QString &text);
    SqliteStatement &bind(int index, qint64 number);
    SqliteStatement &bindNull(int index);

    // True while a row is available, false once the statement is done.
    Result<bool> step();
    // Runs the statement to its end.
    Status<> run();
    // Makes the statement ready to run again with new parameters.
    void reset();

    int columnCount() const;
    QString text(int column) const;
    // The column's text as SQLite holds it, valid until the next step.
    QByteArrayView utf8(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    bool isInteger(int column) const;

private:
    friend class SqliteConnection;
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement) {}

    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    int m_bindError = 0;
};

// One serialized read-write connection to a database file; closed when the last owner lets go.
class SqliteConnection
{
public:
    // Opens the file read-write, creating it when missing. The folder must exist.
    static Result<std::shared_ptr<SqliteConnection>> open(const QString &path);

    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    Result<SqliteStatement> prepare(const QString &sql);
    // Runs one statement without parameters and discards its rows.
    Status<> execute(const QString &sql);
    // The first column of the first row of a statement without parameters.
    Result<qint64> integerValue(const QString &sql);

    // Rows changed by the last INSERT, UPDATE or DELETE on this connection.
    int changes() const;
    // True when SQLite opened the file read-only (its permissions allow no writing).
    bool isReadOnly() const;
    // The first bytes of the database file, read through the connection's own file handle: opening and
    // closing the file separately would drop the locks SQLite holds on it in this process.
    Result<QByteArray> fileHeader(int bytes) const;
    QString path() const { return m_path; }
    // The handle, for registering extensions (a tokenizer) that SQLite's C interface alone can add.
    sqlite3 *handle() const { return m_db; }

    // Holds the connection's own lock while it lives. Every SQLite call takes that lock; a thread that
    // already holds it takes it again without an atomic operation, which makes a long run of calls (a read
    // of every row) noticeably cheaper. Other threads' calls on the connection wait meanwhile.
    class HeldLock
    {
    public:
        explicit HeldLock(const SqliteConnection &connection);
        HeldLock(const HeldLock &) = delete;
        HeldLock &operator=(const HeldLock &) = delete;
        ~HeldLock();

    private:
        sqlite3 *m_db;
    };

private:
    SqliteConnection(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}

    sqlite3 *m_db;
    QString m_path;
};

} // namespace brevora
