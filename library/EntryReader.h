#pragma once

#include "base/Result.h"
#include "library/ArticleEntry.h"
#include "library/ReusedStatement.h"

#include <vector>

namespace brevora {

class LibraryIndex;

// Reads live rows as the groupings file them: every column but the page text and the summary, with the
// site parsed from the address and the names shared through the index that files them.
class EntryReader
{
public:
    EntryReader(SqliteConnection &db, LibraryIndex &index);

    // The live row at url; null when there is none. One reader serves many addresses with one statement.
    Result<ArticleEntryRef> one(const QString &url);
    // Every live row in insertion order.
    Result<std::vector<ArticleEntryRef>> all();
    // The live rows after the row afterRowid, in insertion order.
    Result<std::vector<ArticleEntryRef>> after(qint64 afterRowid);

    // Logs an entry that no site can file.
    static void reportUnfiled(const ArticleEntry &entry);

private:
    // The order the statement gives its rows in.
    enum class Order
    {
        insertion,
        any
    };

    Result<std::vector<ArticleEntryRef>> readAll(SqliteStatement &statement, Order order);

    SqliteConnection &m_db;
    LibraryIndex &m_index;
    ReusedStatement m_one;
};

} // namespace brevora
