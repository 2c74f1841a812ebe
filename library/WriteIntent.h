#pragma once

#include <QStringList>

#include <functional>

namespace brevora {

class SqliteConnection;

// Why a write changed an article, beyond what the row alone shows: the user adding a link asserts it live
// even where it already is, and a re-filing is the user's choice of category, not the model's.
enum class WriteIntent
{
    step,
    add,
    refile,
};

// Told of each write to the articles, on the writer's thread with the library lock held, after the write
// committed: the connection and the addresses written.
using WriteObserver = std::function<void(SqliteConnection &, const QStringList &, WriteIntent)>;

} // namespace brevora
