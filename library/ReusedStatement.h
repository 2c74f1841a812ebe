#pragma once

#include "base/Result.h"
#include "library/SqliteConnection.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace brevora {

// One statement run many times on one connection: prepared on first use and reset for new parameters on
// each later one, so that a loop over thousands of rows does not compile its SQL for every row.
class ReusedStatement
{
public:
    explicit ReusedStatement(QString sql) : m_sql(std::move(sql)) {}

    // The statement ready for its parameters on db, which must be the same connection every time.
    Result<SqliteStatement *> on(SqliteConnection &db);

    // The first row the statement gives for key, its one parameter, turned into a value by read; none when
    // there is no row. The statement is reset afterwards: one still on a row would hold its read open into
    // the next commit.
    template <typename Read>
    auto firstRow(SqliteConnection &db, const QString &key, Read read)
        -> Result<std::optional<std::invoke_result_t<Read, SqliteStatement &>>>
    {
        using Value = std::invoke_result_t<Read, SqliteStatement &>;
        Result<SqliteStatement *> statement = on(db);
        if (!statement) {
            return statement.error();
        }
        SqliteStatement &row = *statement.value();
        row.bind(1, key);
        Result<bool> found = row.step();
        if (!found) {
            return found.error();
        }
        if (!found.value()) {
            return std::optional<Value>();
        }
        std::optional<Value> value(read(row));
        row.reset();
        return value;
    }

private:
    QString m_sql;
    std::optional<SqliteStatement> m_statement;
};

} // namespace brevora
