#pragma once

#include "base/Result.h"
#include "library/SqliteConnection.h"
#include "sync/ChangeRecord.h"

#include <functional>
#include <optional>

namespace brevora {

// The rows of the table "articles" as merges see them: deleted or not, every column, one address at a time.
class StoredRows
{
public:
    explicit StoredRows(SqliteConnection &db) : m_db(db) {}

    Result<std::optional<StoredArticle>> read(const QString &url);
    // Every row in insertion order.
    Status<> forEach(const std::function<Status<>(const StoredArticle &)> &visit);
    // Writes the row at the article's address in place (keeping its place in the insertion order), or adds
    // it at the end when there is none.
    Status<> write(const StoredArticle &stored);

private:
    SqliteConnection &m_db;
};

} // namespace brevora
