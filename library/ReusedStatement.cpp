/*
 * Prepares its SQL on the first call and hands out that same statement, reset, on every later one.
 */
#include "library/ReusedStatement.h"

namespace brevora {

Result<SqliteStatement *> ReusedStatement::on(SqliteConnection &db)
{
    if (m_statement) {
        m_statement->reset();
        return &*m_statement;
    }
    Result<SqliteStatement> prepared = db.prepare(m_sql);
    if (!prepared) {
        return prepared.error();
    }
    // A failed prepare stores nothing, so the next call tries again.
    m_statement.emplace(std::move(prepared).value());
    return &*m_statement;
}

} // namespace brevora
