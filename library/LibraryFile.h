#pragma once

#include "library/SqliteConnection.h"

#include <QString>

#include <memory>
#include <optional>

namespace brevora {

// The database file that holds the library, db.sqlite3 in the documents folder, which this machine alone
// writes (a sync folder only carries change logs): the connection to it, its schema brought up to date, and
// whether this build may write it. Not locked: the owner serializes every call.
class LibraryFile
{
public:
    static constexpr qint64 userVersion = 1;
    static const QString fileName;
    // The container the library uses in the sync folder.
    static const QString containerIdentifier;

    explicit LibraryFile(QString documentsFolder);

    // Opens the file where the library belongs now, creating its table or bringing an older one up to date.
    void open();
    void ensureTable();
    void migrate();
    void ensureListingIndex();

    // Where an earlier build kept the library inside a sync container.
    static QString containerFile(const QString &container);
    // The library's file in the documents folder; empty without one.
    QString localFile() const;

    SqliteConnection *connection() const { return m_db.get(); }
    // Counts the connections adopted, so that what was read through one is not taken for another's.
    quint64 generation() const { return m_generation; }
    // Why this build may not write the file (a newer version's schema); none when it may.
    const std::optional<QString> &writeRefusal() const { return m_newerVersionRefusal; }
    // The error of a read or check that finds no connection.
    Error unavailable() const;

private:
    // Opens and checks a file; the reason (also logged) when it cannot serve as the library.
    Result<std::shared_ptr<SqliteConnection>> openLibrary(const QString &path, const char *failureMessage);
    void adopt(std::shared_ptr<SqliteConnection> db, QString unavailableReason = {});
    bool isWritable() const { return m_db && !m_newerVersionRefusal; }

    QString m_documentsFolder;
    std::shared_ptr<SqliteConnection> m_db;
    quint64 m_generation = 0;
    std::optional<QString> m_newerVersionRefusal;
    // Why there is no connection.
    QString m_unavailableReason;
};

} // namespace brevora
