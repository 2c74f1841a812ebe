/*
 * Wraps a SQLite connection and its prepared statements in calls that return Result or Status.
 * open makes the handle in serialized mode, with extended result codes and a five-second busy
 * wait; prepare hands out SqliteStatement objects that keep the raw handle for error messages.
 * Each wrapped call first goes through SqliteThreadCheck::check. A failed bind is held in the
 * statement and reported by the next step, so binds can be chained without a check after each one.
 */
#include "library/SqliteConnection.h"

#include "library/SqliteThreadCheck.h"

#include <sqlite3.h>

namespace brevora {

namespace {

Error sqliteError(sqlite3 *db, int code)
{
    // Without a handle there is no connection message, so the code's generic text is used instead.
    // The numeric code is appended in both cases.
    const char *message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return Error{QString::fromUtf8(message) + QStringLiteral(" (code %1)").arg(code)};
}

} // namespace

SqliteConnection::HeldLock::HeldLock(const SqliteConnection &connection) : m_db(connection.m_db)
{
    // The connection is opened in serialized mode, where this mutex is recursive. Wrapped calls
    // made while it is held therefore re-enter it instead of blocking.
    sqlite3_mutex_enter(sqlite3_db_mutex(m_db));
}

SqliteConnection::HeldLock::~HeldLock()
{
    sqlite3_mutex_leave(sqlite3_db_mutex(m_db));
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_statement(other.m_statement), m_bindError(other.m_bindError)
{
    // The moved-from statement gives up its handle, so only one destructor finalizes it.
    other.m_statement = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    if (m_statement != nullptr) {
        SqliteThreadCheck::check("finalize");
        sqlite3_finalize(m_statement);
    }
}

SqliteStatement &SqliteStatement::bind(int index, const QString &text)
{
    SqliteThreadCheck::check("bind");
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // bind returns.
    const int code =
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    // Only the first failing bind is kept, so step reports the earliest error in a chain.
    if (code != SQLITE_OK && m_bindError == 0) {
        m_bindError = code;
    }
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, qint64 number)
{
    SqliteThreadCheck::check("bind");
    const int code = sqlite3_bind_int64(m_statement, index, number);
    if (code != SQLITE_OK && m_bindError == 0) {
        m_bindError = code;
    }
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    SqliteThreadCheck::check("bind");
    const int code = sqlite3_bind_null(m_statement, index);
    if (code != SQLITE_OK && m_bindError == 0) {
        m_bindError = code;
    }
    return *this;
}

Result<bool> SqliteStatement::step()
{
    SqliteThreadCheck::check("step");
    // While a bind error is held, step fails without running the statement. Only reset clears it.
    if (m_bindError != 0) {
        return sqliteError(m_db, m_bindError);
    }
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    return sqliteError(m_db, code);
}

Status<> SqliteStatement::run()
{
    for (;;) {
        // Steps until the statement is done, discarding rows, and stops at the first error.
        Result<bool> row = step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            return Done{};
        }
    }
}

void SqliteStatement::reset()
{
    SqliteThreadCheck::check("reset");
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps the old bindings. Clearing them means any parameter not bound again runs
    // as NULL.
    sqlite3_clear_bindings(m_statement);
    m_bindError = 0;
}

int SqliteStatement::columnCount() const
{
    SqliteThreadCheck::check("column_count");
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::text(int column) const
{
    return QString::fromUtf8(utf8(column));
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    SqliteThreadCheck::check("column_text");
    // The text first, then its length: asking for the text may convert the value.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return {bytes, sqlite3_column_bytes(m_statement, column)};
}

qint64 SqliteStatement::integer(int column) const
{
    SqliteThreadCheck::check("column_int64");
    return sqlite3_column_int64(m_statement, column);
}

bool SqliteStatement::isNull(int column) const
{
    SqliteThreadCheck::check("column_type");
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool SqliteStatement::isInteger(int column) const
{
    SqliteThreadCheck::check("column_type");
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

Result<std::shared_ptr<SqliteConnection>> SqliteConnection::open(const QString &path)
{
    SqliteThreadCheck::check("open", path);
    sqlite3 *db = nullptr;
    // Serialized mode lets several threads share the connection, each call taking the mutex that
    // HeldLock holds.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // Open can leave a handle even when it fails, so its message is read first and the handle
        // is then closed.
        Error error = sqliteError(db, code);
        sqlite3_close_v2(db);
        return error;
    }
    // Extended codes make the numbers in error messages more specific.
    sqlite3_extended_result_codes(db, 1);
    // A sync tool or a second instance may hold the file for a moment.
    sqlite3_busy_timeout(db, 5000);
    return std::shared_ptr<SqliteConnection>(new SqliteConnection(db, path));
}

SqliteConnection::~SqliteConnection()
{
    SqliteThreadCheck::check("close", m_path);
    sqlite3_close_v2(m_db);
}

Result<SqliteStatement> SqliteConnection::prepare(const QString &sql)
{
    SqliteThreadCheck::check("prepare", sql);
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int code = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return sqliteError(m_db, code);
    }
    return SqliteStatement(m_db, statement);
}

Status<> SqliteConnection::execute(const QString &sql)
{
    Result<SqliteStatement> statement = prepare(sql);
    if (!statement) {
        return statement.error();
    }
    return statement.value().run();
}

Result<qint64> SqliteConnection::integerValue(const QString &sql)
{
    Result<SqliteStatement> statement = prepare(sql);
    if (!statement) {
        return statement.error();
    }
    // Only the first row's first column is read; any later rows are left unread.
    Result<bool> row = statement.value().step();
    if (!row) {
        return row.error();
    }
    if (!row.value()) {
        return Error{QStringLiteral("the query returned no row")};
    }
    return statement.value().integer(0);
}

int SqliteConnection::changes() const
{
    SqliteThreadCheck::check("changes");
    return sqlite3_changes(m_db);
}

bool SqliteConnection::isReadOnly() const
{
    SqliteThreadCheck::check("db_readonly");
    // sqlite3_db_readonly returns -1 when there is no "main" database, so only 1 counts as
    // read-only.
    return sqlite3_db_readonly(m_db, "main") == 1;
}

Result<QByteArray> SqliteConnection::fileHeader(int bytes) const
{
    SqliteThreadCheck::check("file_control");
    sqlite3_file *file = nullptr;
    // The file pointer is SQLite's own open handle, so the read below goes through the same locks.
    const int code = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (code != SQLITE_OK || file == nullptr || file->pMethods == nullptr) {
        return Error{QStringLiteral("the database file is not open")};
    }
    QByteArray header(bytes, '\0');
    // A file shorter than bytes gives SQLITE_IOERR_SHORT_READ, not SQLITE_OK. A new, still empty
    // database therefore reports an error here.
    const int read = file->pMethods->xRead(file, header.data(), bytes, 0);
    if (read != SQLITE_OK) {
        return Error{QStringLiteral("cannot read the database file header (code %1)").arg(read)};
    }
    return header;
}

} // namespace brevora
