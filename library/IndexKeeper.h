#pragma once

#include "base/Result.h"
#include "library/DeferredTask.h"
#include "library/LibraryIndex.h"
#include "library/LibraryStamp.h"

#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace brevora {

class LibraryFile;

// Where the index was last read from as a whole.
enum class IndexSource
{
    none,
    table,
    listing
};

// Keeps a LibraryIndex equal to the live rows of the library file: row by row after each write, as a whole
// when the file may have changed under it (another connection wrote it, or another file was adopted). With a
// listing folder it also keeps a ListingFile of the live articles there, read in place of the table while it
// still matches, and written again on a thread of its own once the writes pause.
//
// Locking: the library lock, which the owner passes in, guards this object's state and the LibraryFile it
// reads. Every member function but finishListing is called with it held. The listing's writer takes it for
// its reads and writes the file after letting go; finishListing takes it only to take the writer out, and
// stops the writer after letting go.
class IndexKeeper
{
public:
    IndexKeeper(std::mutex &libraryLock, LibraryFile &file, QString listingFolder);
    IndexKeeper(const IndexKeeper &) = delete;
    IndexKeeper &operator=(const IndexKeeper &) = delete;

    // Reads the index again unless it still matches the file.
    void bringUpToDate();
    // Brings the index up to date after writes to these addresses.
    void afterWrite(const QStringList &addresses);
    // Brings the index up to date after rows were only added, every one after the row afterRowid.
    void afterAppend(qint64 afterRowid);

    Groupings snapshot() const { return m_index.snapshot(); }
    IndexSource source() const { return m_source; }

    // Writes the listing now if a write is waiting, and keeps it no longer: for the end of the process, which
    // does not wait for the listing's writer.
    void finishListing();

private:
    bool isCurrent();
    void reload();
    void readTable();
    bool readListing(const LibraryStamp &stamp);
    // The listing follows the index once the writes pause.
    void requestListing();
    // Begins a read transaction and takes its shared lock: no other connection commits until endRead.
    bool beginRead();
    void endRead();
    Result<qint64> dataVersion();
    QString listingFile() const;
    // Writes the listing of the index, when it matches the file; on the listing writer's thread.
    void writeListing();

    std::mutex &m_libraryLock;
    LibraryFile &m_file;
    LibraryIndex m_index;
    // The connection (by generation) and its data_version the index was read for.
    quint64 m_generation = 0;
    qint64 m_dataVersion = -1;
    IndexSource m_source = IndexSource::none;

    QString m_listingFolder;
    // The stamp of the state the listing on disk was last read or written for.
    std::optional<LibraryStamp> m_listingStamp;
    std::atomic<bool> m_listingWriteFailed = false;
    // Last, so that a write still waiting finishes while everything it reads is there.
    std::unique_ptr<DeferredTask> m_listingWriter;
};

} // namespace brevora
