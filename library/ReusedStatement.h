#pragma once

#include "base/Result.h"
#include "library/SqliteConnection.h"

#include <QString>

#include <optional>

namespace brevora {

// One statement run many times on one connection: prepared on first use and reset for new parameters on
// each later one, so that a loop over thousands of rows does not compile its SQL for every row.
class ReusedStatement
{
public:
    explicit ReusedStatement(QString sql) : m_sql(std::move(sql)) {}

    // The statement ready for its parameters on db, which must be the same connection every time.
    Result<SqliteStatement *> on(SqliteConnection &db);

private:
    QString m_sql;
    std::optional<SqliteStatement> m_statement;
};

} // namespace brevora
