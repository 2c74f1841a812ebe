// The grouped views of ArticleCache: kept up to date row by row and handed to the main thread.
#include "library/ArticleCache.h"

#include "base/ConsoleSink.h"
#include "library/DatabaseLog.h"
#include "library/ListingFile.h"

#include <QCoreApplication>

namespace brevora {

namespace {

// The groupings never need the page text or the summary, so their reads leave both long columns alone.
const QString entriesStatement =
    QStringLiteral("SELECT rowid, \"url\", \"host\", \"title\", \"category\", \"subcategory\", \"tags\", "
                   "\"isFavorite\" FROM \"articles\" WHERE (\"isDeleted\" = 0) ORDER BY rowid");
const QString entryStatement =
    QStringLiteral("SELECT rowid, \"url\", \"host\", \"title\", \"category\", \"subcategory\", \"tags\", "
                   "\"isFavorite\" FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0) LIMIT 1");

} // namespace

void ArticleCache::refreshSites()
{
    std::lock_guard lock(m_mutex);
    if (!indexIsCurrent()) {
        reloadIndex();
    }
    publish(sites);
}

void ArticleCache::refreshCategories()
{
    std::lock_guard lock(m_mutex);
    if (!indexIsCurrent()) {
        reloadIndex();
    }
    publish(categories);
}

void ArticleCache::refreshTags()
{
    std::lock_guard lock(m_mutex);
    if (!indexIsCurrent()) {
        reloadIndex();
    }
    publish(tags);
}

void ArticleCache::refreshGroupings()
{
    std::lock_guard lock(m_mutex);
    if (!indexIsCurrent()) {
        reloadIndex();
    }
    publish(allFamilies);
}

ArticleCache::IndexSource ArticleCache::indexSource() const
{
    std::lock_guard lock(m_mutex);
    return m_indexSource;
}

Groupings ArticleCache::currentGroupings() const
{
    std::lock_guard lock(m_mutex);
    return m_index.snapshot();
}

void ArticleCache::refreshAfterWrite(const QStringList &addresses)
{
    if (!indexIsCurrent()) {
        reloadIndex();
    } else if (m_db) {
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            const QString &address = addresses.at(i);
            if (addresses.indexOf(address) != i) {
                continue;
            }
            Result<ArticleEntryRef> entry = readEntry(address);
            if (!entry) {
                ConsoleSink::log(QStringLiteral("Failed to retrieve from SQLite database: ") +
                                 entry.error().description);
                reloadIndex();
                break;
            }
            m_index.apply(address, entry.value());
        }
    }
    if (m_listingWriter && m_db) {
        m_listingWriter->request(std::chrono::seconds(2));
    }
    publish(allFamilies);
}

Result<qint64> ArticleCache::dataVersion()
{
    return m_db->integerValue(QStringLiteral("PRAGMA data_version"));
}

bool ArticleCache::indexIsCurrent()
{
    if (m_indexGeneration != m_generation) {
        return false;
    }
    if (!m_db) {
        return true;
    }
    // Another connection (a second instance, a sync tool) may have written the file since it was read.
    Result<qint64> version = dataVersion();
    return version && version.value() == m_indexDataVersion;
}

void ArticleCache::reloadIndex()
{
    m_index.clear();
    m_indexGeneration = m_generation;
    m_indexSource = IndexSource::none;
    if (!m_db) {
        return;
    }
    // Every column the listings read lies behind the page text, so a full read walks each row's overflow
    // pages; reading the file mapped instead of copied makes that walk about twice as fast. The mapping is
    // dropped again right after: a file truncated in place by another program while it is mapped stops the
    // process (SIGBUS), so only the full read, not the whole session, runs that risk.
    m_db->execute(QStringLiteral("PRAGMA mmap_size = 2147418112"));
    // The listing file stands for the table only in the exact state it was taken from; the read transaction
    // keeps that state while the stamp and the rows are read.
    const bool holdsState = m_listingWriter && beginRead();
    const std::optional<LibraryStamp> stamp = holdsState ? currentStamp(*m_db) : std::nullopt;
    if (stamp && readListing(*stamp)) {
        m_indexSource = IndexSource::listing;
        m_listingStamp = stamp;
    } else {
        readAllEntries();
        if (m_indexGeneration != 0) {
            m_indexSource = IndexSource::table;
            // Written a moment later, so that writing it does not slow the rest of the start.
            if (stamp && stamp != m_listingStamp) {
                m_listingWriter->request(std::chrono::seconds(2));
            }
        }
    }
    if (holdsState) {
        m_db->execute(QStringLiteral("COMMIT"));
    }
    m_db->execute(QStringLiteral("PRAGMA mmap_size = 0"));
}

bool ArticleCache::beginRead()
{
    if (!m_db->execute(QStringLiteral("BEGIN"))) {
        return false;
    }
    if (!m_db->integerValue(QStringLiteral("SELECT count(*) FROM \"sqlite_master\""))) {
        m_db->execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

QString ArticleCache::listingFile() const
{
    return ListingFile::pathFor(m_listingFolder, m_db->path());
}

bool ArticleCache::readListing(const LibraryStamp &stamp)
{
    Result<qint64> version = dataVersion();
    if (!version) {
        return false;
    }
    std::optional<std::vector<ArticleEntryRef>> entries =
        ListingFile::read(listingFile(), m_db->path(), stamp, m_index.names());
    if (!entries) {
        return false;
    }
    m_indexDataVersion = version.value();
    for (const ArticleEntryRef &entry : *entries) {
        if (entry->site.isEmpty()) {
            ConsoleSink::log(QStringLiteral("Invalid URL provided: ") + entry->url);
        }
    }
    m_index.appendAll(*entries);
    return true;
}

void ArticleCache::writeListing()
{
    QString libraryPath;
    QString file;
    std::optional<LibraryStamp> stamp;
    std::vector<ArticleEntryRef> entries;
    {
        std::lock_guard lock(m_mutex);
        if (!m_db || m_indexGeneration != m_generation || !beginRead()) {
            return;
        }
        // Only groupings that still match the file are written, with the stamp of that state.
        const Result<qint64> version = dataVersion();
        if (version && version.value() == m_indexDataVersion) {
            stamp = currentStamp(*m_db);
        }
        if (stamp && stamp != m_listingStamp) {
            libraryPath = m_db->path();
            file = listingFile();
            entries = m_index.entries();
            m_listingStamp = stamp;
        }
        m_db->execute(QStringLiteral("COMMIT"));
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

void ArticleCache::readAllEntries()
{
    Result<qint64> version = dataVersion();
    Result<SqliteStatement> statement = m_db->prepare(entriesStatement);
    if (!version || !statement) {
        m_indexGeneration = 0;
        ConsoleSink::log(QStringLiteral("Failed to retrieve keys from SQLite database: ") +
                         (version ? statement.error().description : version.error().description));
        return;
    }
    m_indexDataVersion = version.value();
    std::vector<ArticleEntryRef> entries;
    for (;;) {
        Result<bool> row = statement.value().step();
        if (!row) {
            m_index.clear();
            m_indexGeneration = 0;
            ConsoleSink::log(QStringLiteral("Failed to retrieve keys from SQLite database: ") +
                             row.error().description);
            return;
        }
        if (!row.value()) {
            break;
        }
        ArticleEntryRef entry = entryFrom(statement.value());
        if (entry->site.isEmpty()) {
            ConsoleSink::log(QStringLiteral("Invalid URL provided: ") + entry->url);
        }
        entries.push_back(std::move(entry));
    }
    m_index.appendAll(entries);
}

Result<ArticleEntryRef> ArticleCache::readEntry(const QString &url)
{
    Result<SqliteStatement> statement = m_db->prepare(entryStatement);
    if (!statement) {
        return statement.error();
    }
    statement.value().bind(1, url);
    Result<bool> row = statement.value().step();
    if (!row) {
        return row.error();
    }
    if (!row.value()) {
        return ArticleEntryRef{};
    }
    return entryFrom(statement.value());
}

ArticleEntryRef ArticleCache::entryFrom(const SqliteStatement &row)
{
    auto entry = std::make_shared<ArticleEntry>();
    entry->position = row.integer(0);
    const QByteArrayView url = row.utf8(1);
    entry->url = QString::fromUtf8(url);
    entry->site = m_index.siteOf(url);
    NameTable &names = m_index.names();
    entry->host = names.intern(row.utf8(2));
    entry->title = row.text(3);
    entry->category = names.intern(row.utf8(4));
    entry->subcategory = names.intern(row.utf8(5));
    entry->tags = names.internList(row.utf8(6));
    entry->isFavorite = row.integer(7) != 0;
    return entry;
}

void ArticleCache::publish(int families)
{
    const Groupings snapshot = m_index.snapshot();
    {
        std::lock_guard lock(m_publishMutex);
        if ((families & sites) != 0) {
            m_pending.bySite = snapshot.bySite;
        }
        if ((families & categories) != 0) {
            m_pending.byCategory = snapshot.byCategory;
        }
        if ((families & tags) != 0) {
            m_pending.byTag = snapshot.byTag;
        }
        m_pendingFamilies |= families;
    }
    if (QCoreApplication::instance() == nullptr) {
        deliverPublished();
        return;
    }
    QMetaObject::invokeMethod(this, &ArticleCache::deliverPublished, Qt::QueuedConnection);
}

void ArticleCache::deliverPublished()
{
    Groupings delivered;
    int families = 0;
    {
        std::lock_guard lock(m_publishMutex);
        delivered = std::exchange(m_pending, Groupings{});
        families = std::exchange(m_pendingFamilies, 0);
    }
    if ((families & sites) != 0) {
        m_articlesBySite = delivered.bySite;
        emit articlesBySiteChanged();
    }
    if ((families & categories) != 0) {
        m_articlesByCategory = delivered.byCategory;
        emit articlesByCategoryChanged();
    }
    if ((families & tags) != 0) {
        m_articlesByTag = delivered.byTag;
        emit articlesByTagChanged();
    }
}

} // namespace brevora
