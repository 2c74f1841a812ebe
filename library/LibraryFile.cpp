/*
 * Keeps the connection to the library's database file in the documents folder, and whether this
 * build may write it. open builds the path, creates its folder, and opens and probes the file,
 * then hands the connection or the failure to adopt. adopt counts the connection and refuses
 * writing when the schema version is above userVersion. ensureTable, migrate and
 * ensureListingIndex then run in that order, and each returns at once unless a connection exists
 * and no refusal was set. Failures are logged, and their reason is what unavailable reports.
 */
#include "library/LibraryFile.h"

#include "library/ArticleSchema.h"
#include "library/DatabaseLog.h"
#include "platform/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brevora {

const QString LibraryFile::fileName = QStringLiteral("db.sqlite3");
const QString LibraryFile::containerIdentifier = appIdString();

// Keeps the version adopt compares against equal to the one the schema code writes, so a library
// this build creates is never taken as newer.
static_assert(LibraryFile::userVersion == ArticleSchema::userVersion);

LibraryFile::LibraryFile(QString documentsFolder) : m_documentsFolder(std::move(documentsFolder)) {}

QString LibraryFile::localFile() const
{
    if (m_documentsFolder.isEmpty()) {
        return {};
    }
    // A documents folder "/docs" gives "/docs/db.sqlite3".
    return QDir(m_documentsFolder).filePath(fileName);
}

QString LibraryFile::containerFile(const QString &container)
{
    // A container "/c" gives "/c/Documents/db.sqlite3".
    return QDir(container).filePath(QStringLiteral("Documents/") + fileName);
}

Error LibraryFile::unavailable() const
{
    return Error{QStringLiteral("the library cannot be opened: ") + m_unavailableReason};
}

Result<std::shared_ptr<SqliteConnection>> LibraryFile::openLibrary(const QString &path,
                                                                   const char *failureMessage)
{
    // Logs failureMessage with %1 replaced by the reason, and returns that same reason as the
    // error.
    const auto fail = [failureMessage](const QString &why) {
        qCCritical(lcDatabase).noquote() << QString::fromUtf8(failureMessage).arg(why);
        return Error{why};
    };
    Result<std::shared_ptr<SqliteConnection>> opened = SqliteConnection::open(path);
    if (!opened) {
        return fail(path + QStringLiteral(": ") + opened.error().description);
    }
    // A file that is not a database, or whose header is damaged, is left exactly as it is.
    if (Status<> usable = ArticleSchema::probe(*opened.value()); !usable) {
        return fail(path + QStringLiteral(" cannot be read as a library and is left untouched: ") +
                    usable.error().description);
    }
    return opened;
}

void LibraryFile::adopt(std::shared_ptr<SqliteConnection> db, QString unavailableReason)
{
    m_db = std::move(db);
    // Rises on every adoption, a null one included, so anything read through the previous
    // connection can be recognised as stale.
    ++m_generation;
    // Cleared first, so a refusal for the previous file never carries over to this one.
    m_newerVersionRefusal.reset();
    m_unavailableReason = std::move(unavailableReason);
    if (!m_db) {
        return;
    }
    Result<qint64> version = ArticleSchema::version(*m_db);
    // A version that cannot be read sets no refusal, so the file stays writable.
    if (version && version.value() > userVersion) {
        m_newerVersionRefusal = QStringLiteral("the library %1 was written by a newer version of Brevora "
                                               "(schema version %2) and is only read")
                                    .arg(m_db->path())
                                    .arg(version.value());
        qCCritical(lcDatabase).noquote() << *m_newerVersionRefusal;
    }
}

void LibraryFile::open()
{
    const QString path = localFile();
    if (path.isEmpty()) {
        const QString why = QStringLiteral("no documents folder to keep the library in");
        qCCritical(lcDatabase).noquote() << why;
        adopt(nullptr, why);
        return;
    }
    // Makes sure the folder exists before the file is opened in it.
    QDir().mkpath(QFileInfo(path).path());
    Result<std::shared_ptr<SqliteConnection>> opened = openLibrary(path, "%1");
    if (opened) {
        adopt(std::move(opened).value());
    } else {
        adopt(nullptr, opened.error().description);
    }
    // When opening failed, no connection was adopted, so these three steps return without touching
    // anything.
    ensureTable();
    migrate();
    ensureListingIndex();
}

void LibraryFile::ensureTable()
{
    if (!isWritable()) {
        return;
    }
    if (Status<> ensured = ArticleSchema::ensureTable(*m_db); !ensured) {
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("Failed to check/create database: %1").arg(ensured.error().description);
    }
}

void LibraryFile::ensureListingIndex()
{
    if (!isWritable()) {
        return;
    }
    // Only a faster listing depends on it: without it the groupings read the table.
    if (Status<> ensured = ArticleSchema::ensureListingIndex(*m_db); !ensured) {
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("Failed to index the library's listing: %1").arg(ensured.error().description);
    }
}

void LibraryFile::migrate()
{
    if (!isWritable()) {
        return;
    }
    if (Status<> migrated = ArticleSchema::migrate(*m_db); !migrated) {
        qCCritical(lcDatabase).noquote() << migrated.error().description;
    }
}

} // namespace brevora
