#include "library/IndexKeeper.h"

#include "base/ConsoleSink.h"
#include "library/DatabaseLog.h"
#include "library/EntryReader.h"
#include "library/LibraryFile.h"
#include "library/ListingFile.h"

#include <QSet>

#include <malloc.h>
#include <tuple>

namespace brevora {

IndexKeeper::IndexKeeper(std::mutex &libraryLock, LibraryFile &file, QString listingFolder)
    : m_libraryLock(libraryLock), m_file(file), m_listingFolder(std::move(listingFolder))
{
    if (!m_listingFolder.isEmpty()) {
        // Writes come in bursts while a summary streams in: the listing follows once they pause.
        m_listingWriter =
            std::make_unique<DeferredTask>([this] { writeListing(); }, std::chrono::seconds(20));
    }
}

void IndexKeeper::finishListing()
{
    std::unique_ptr<DeferredTask> writer;
    {
        std::lock_guard lock(m_libraryLock);
        writer = std::move(m_listingWriter);
    }
    // Outside the lock: a waiting write takes it.
    writer.reset();
}

void IndexKeeper::bringUpToDate()
{
    if (!isCurrent()) {
        reload();
    }
}

void IndexKeeper::afterWrite(const QStringList &addresses)
{
    SqliteConnection *db = m_file.connection();
    if (!isCurrent()) {
        reload();
    } else if (db != nullptr) {
        EntryReader reader(*db, m_index);
        QSet<QString> seen;
        for (const QString &address : addresses) {
            if (seen.contains(address)) {
                continue;
            }
            seen.insert(address);
            Result<ArticleEntryRef> entry = reader.one(address);
            if (!entry) {
                ConsoleSink::log(QStringLiteral("Failed to retrieve from SQLite database: ") +
                                 entry.error().description);
                reload();
                break;
            }
            m_index.apply(address, entry.value());
        }
    }
    requestListing();
}

void IndexKeeper::afterAppend(qint64 afterRowid)
{
    SqliteConnection *db = m_file.connection();
    if (!isCurrent()) {
        reload();
    } else if (db != nullptr) {
        Result<std::vector<ArticleEntryRef>> added = EntryReader(*db, m_index).after(afterRowid);
        if (!added) {
            ConsoleSink::log(QStringLiteral("Failed to retrieve from SQLite database: ") +
                             added.error().description);
            reload();
        } else {
            m_index.appendAll(added.value());
        }
    }
    requestListing();
}

void IndexKeeper::requestListing()
{
    if (m_listingWriter && m_file.connection() != nullptr) {
        m_listingWriter->request(std::chrono::seconds(2));
    }
}

Result<qint64> IndexKeeper::dataVersion()
{
    return m_file.connection()->integerValue(QStringLiteral("PRAGMA data_version"));
}

bool IndexKeeper::isCurrent()
{
    if (m_generation != m_file.generation()) {
        return false;
    }
    if (m_file.connection() == nullptr) {
        return true;
    }
    // Another connection (a second instance, a sync tool) may have written the file since it was read.
    Result<qint64> version = dataVersion();
    return version && version.value() == m_dataVersion;
}

void IndexKeeper::reload()
{
    m_index.clear();
    m_generation = m_file.generation();
    m_source = IndexSource::none;
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return;
    }
    // Every column the listings read lies behind the page text, so a full read walks each row's overflow
    // pages; reading the file mapped instead of copied makes that walk about twice as fast. The mapping is
    // dropped again right after: a file truncated in place by another program while it is mapped stops the
    // process (SIGBUS), so only the full read, not the whole session, runs that risk. Either setting only
    // changes how fast the rows are read, never what is read, so neither can fail the read.
    std::ignore = db->execute(QStringLiteral("PRAGMA mmap_size = 2147418112"));
    // The listing file stands for the table only in the exact state it was taken from; the read transaction
    // keeps that state while the stamp and the rows are read.
    const bool holdsState = m_listingWriter && beginRead();
    const std::optional<LibraryStamp> stamp = holdsState ? currentStamp(*db) : std::nullopt;
    if (stamp && readListing(*stamp)) {
        m_source = IndexSource::listing;
        m_listingStamp = stamp;
    } else {
        readTable();
        if (m_generation != 0) {
            m_source = IndexSource::table;
            // Written a moment later, so that writing it does not slow the rest of the start.
            if (stamp && stamp != m_listingStamp) {
                m_listingWriter->request(std::chrono::seconds(2));
            }
        }
    }
    if (holdsState) {
        endRead();
    }
    std::ignore = db->execute(QStringLiteral("PRAGMA mmap_size = 0"));
    // A full read leaves the allocator holding the pieces of every row read; give back what it does not use.
    malloc_trim(0);
}

void IndexKeeper::readTable()
{
    const auto fail = [this](const Error &error) {
        m_index.clear();
        m_generation = 0;
        ConsoleSink::log(QStringLiteral("Failed to retrieve keys from SQLite database: ") +
                         error.description);
    };
    Result<qint64> version = dataVersion();
    if (!version) {
        fail(version.error());
        return;
    }
    Result<std::vector<ArticleEntryRef>> entries = EntryReader(*m_file.connection(), m_index).all();
    if (!entries) {
        fail(entries.error());
        return;
    }
    m_dataVersion = version.value();
    m_index.appendAll(entries.value());
}

bool IndexKeeper::beginRead()
{
    SqliteConnection &db = *m_file.connection();
    if (!db.execute(QStringLiteral("BEGIN"))) {
        return false;
    }
    if (!db.integerValue(QStringLiteral("SELECT count(*) FROM \"sqlite_master\""))) {
        // The read found the file unusable, which is the answer; ending the transaction it began is tidying.
        std::ignore = db.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void IndexKeeper::endRead()
{
    // A read transaction writes nothing: ending it only lets go of its shared lock, and no statement of it
    // is left running to keep that lock.
    std::ignore = m_file.connection()->execute(QStringLiteral("COMMIT"));
}

QString IndexKeeper::listingFile() const
{
    return ListingFile::pathFor(m_listingFolder, m_file.connection()->path());
}

bool IndexKeeper::readListing(const LibraryStamp &stamp)
{
    Result<qint64> version = dataVersion();
    if (!version) {
        return false;
    }
    std::optional<std::vector<ArticleEntryRef>> entries =
        ListingFile::read(listingFile(), m_file.connection()->path(), stamp, m_index.names());
    if (!entries) {
        return false;
    }
    m_dataVersion = version.value();
    for (const ArticleEntryRef &entry : *entries) {
        EntryReader::reportUnfiled(*entry);
    }
    m_index.appendAll(*entries);
    return true;
}

void IndexKeeper::writeListing()
{
    QString libraryPath;
    QString file;
    std::optional<LibraryStamp> stamp;
    std::vector<ArticleEntryRef> entries;
    {
        std::lock_guard lock(m_libraryLock);
        SqliteConnection *db = m_file.connection();
        if (db == nullptr || m_generation != m_file.generation() || !beginRead()) {
            return;
        }
        // Only an index that still matches the file is written, with the stamp of that state.
        const Result<qint64> version = dataVersion();
        if (version && version.value() == m_dataVersion) {
            stamp = currentStamp(*db);
        }
        if (stamp && stamp != m_listingStamp) {
            libraryPath = db->path();
            file = listingFile();
            entries = m_index.entries();
            m_listingStamp = stamp;
        }
        endRead();
        if (file.isEmpty()) {
            return;
        }
    }
    // The store works the same without its listing; the next start then reads the table.
    const Status<> written =
        ListingFile::write(file, ListingFile::encode(libraryPath, *stamp, std::move(entries)));
    if (!written && !m_listingWriteFailed.exchange(true)) {
        qCInfo(lcDatabase).noquote()
            << QStringLiteral("The article listing is not kept: %1").arg(written.error().description);
    }
}

} // namespace brevora
