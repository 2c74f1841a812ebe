#pragma once

#include "base/Result.h"
#include "library/ReusedStatement.h"
#include "library/SqliteConnection.h"
#include "sync/ChangeRecord.h"

#include <functional>
#include <optional>

namespace brevora {

// The rows of the table "articles" as merges see them: deleted or not, every column, one address at a time.
// Its statements are prepared once for the object's life, so that one object serves a whole merge step.
class StoredRows
{
public:
    explicit StoredRows(SqliteConnection &db);

    Result<std::optional<StoredArticle>> read(const QString &url);
    // Every row in insertion order.
    Status<> forEach(const std::function<Status<>(const StoredArticle &)> &visit);
    // Writes the row at the article's address in place (keeping its place in the insertion order) when
    // there is one (exists, as read), or adds it at the end.
    Status<> write(const StoredArticle &stored, bool exists);

private:
    Status<> run(ReusedStatement &statement, const StoredArticle &stored);

    SqliteConnection &m_db;
    ReusedStatement m_read;
    ReusedStatement m_update;
    ReusedStatement m_insert;
};

} // namespace brevora
