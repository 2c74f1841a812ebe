#pragma once

#include "library/SqliteConnection.h"

#include <QtGlobal>

#include <optional>

namespace brevora {

// What identifies one committed state of a database file: SQLite's change counter, which every committing
// transaction raises in rollback-journal mode, and the file's identity and last change as the system keeps
// them. Two equal stamps mean the file has not been written between them.
struct LibraryStamp
{
    quint32 changeCounter = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    quint64 inode = 0;
    quint64 device = 0;

    friend bool operator==(const LibraryStamp &, const LibraryStamp &) = default;
};

// The stamp of the connection's file as it is now; none when the file cannot tell its state reliably (a
// write-ahead log keeps commits outside the main file and leaves the counter alone) or cannot be read. Take
// it while the connection holds a read transaction, so that no other connection can commit meanwhile.
std::optional<LibraryStamp> currentStamp(const SqliteConnection &db);

} // namespace brevora
