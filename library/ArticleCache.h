#pragma once

#include "library/Article.h"
#include "library/ArticleFields.h"
#include "library/DeferredTask.h"
#include "library/LibraryIndex.h"
#include "library/LibraryStamp.h"
#include "library/SqliteConnection.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace brevora {

namespace platform {
class SyncContainer;
}

// The article store: the table "articles" in db.sqlite3 (in the sync container when there is one, else in the
// documents folder), and the three grouped views of its live articles. Every operation is synchronous and may
// be called from any thread; failures are reported as one log line of the console sink and never reach the
// caller, except from the reads and the check that answer their errors. The grouped views are published on
// the main thread.
class ArticleCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 userVersion = 1;
    static const QString databaseFileName;
    // The container this store uses in the sync folder.
    static const QString identifier;

    // Where the groupings were last read from as a whole.
    enum class IndexSource
    {
        none,
        table,
        listing
    };

    // A store over the given documents folder and sync container (may be null: no container). Opens the
    // database and follows the container's identity changes. With a listing folder, the store keeps a copy of
    // the live articles' listing there, so that the next start files them without reading the table.
    ArticleCache(QString documentsFolder, platform::SyncContainer *container, QString listingFolder = {},
                 QObject *parent = nullptr);
    ~ArticleCache() override;

    void openDatabase();
    void ensureArticlesTable();
    void migrateSchema();
    void moveDatabaseToCloud();

    // Updates the given fields of the live row at key, or inserts the whole article when there is none; then
    // refreshes the groupings.
    void saveArticle(const QString &key, const Article &article, ArticleFields fields = allArticleFields);
    std::optional<Article> findArticle(const QString &url);
    // Updates the row at url, deleted or not; never inserts. Then refreshes the groupings.
    void updateArticle(const QString &url, const Article &article);
    // Sets the favourite mark of the live row at url and nothing else; then refreshes the groupings. False
    // when no live row holds the mark now (none at url, or the write failed).
    bool setFavorite(const QString &url, bool isFavorite);
    // Marks the row at url deleted; then refreshes the groupings.
    void deleteArticle(const QString &url);
    // The live addresses in insertion order.
    QStringList articleKeys();

    // The forms of articleKeys and findArticle for a caller that must tell an empty library from one that
    // cannot be read (not a database, damaged, locked): the error says which file and why.
    Result<QStringList> readArticleKeys();
    Result<std::optional<Article>> readArticle(const QString &url);
    // Whether a save would be written now, found out with a row that is inserted and rolled back: the
    // error says why not (no usable file, a newer version's file, a read-only, locked or damaged file, a
    // full disk). The file is left as it was.
    Status<> checkWritable();

    void refreshSites();
    void refreshCategories();
    void refreshTags();
    // The three refreshes with one read of the table.
    void refreshGroupings();

    // The published groupings. Main thread only; replaced whole, never edited in place.
    const ArticleGrouping &articlesByCategory() const { return *m_articlesByCategory; }
    const ArticleGrouping &articlesBySite() const { return *m_articlesBySite; }
    const ArticleGrouping &articlesByTag() const { return *m_articlesByTag; }

    // The groupings as the last write or refresh left them, before they reach the main thread. Any thread.
    Groupings currentGroupings() const;
    // The file of the connection in use; empty without a connection. Any thread.
    QString databasePath() const;
    IndexSource indexSource() const;
    // Writes the listing now if a write is waiting, and keeps it no longer: for the end of the process, which
    // does not wait for the listing's writer.
    void finishListing();

public slots:
    // The sync container's identity changed: move a local library into a new container.
    void iCloudStatusChanged();

signals:
    void articlesByCategoryChanged();
    void articlesBySiteChanged();
    void articlesByTagChanged();

private:
    enum Family
    {
        sites = 1,
        categories = 2,
        tags = 4,
        allFamilies = 7
    };

    QString localPath() const;
    std::optional<QString> cloudPath() const;
    // Opens and checks a file; the reason (also logged) when it cannot serve as the library.
    Result<std::shared_ptr<SqliteConnection>> openLibrary(const QString &path, const char *failureMessage);
    void adopt(std::shared_ptr<SqliteConnection> db, QString unavailableReason = {});
    std::optional<QString> writeRefusal() const;
    Error unavailable() const;

    Status<> saveRow(const QString &key, const Article &article, const QString &parsedHost,
                     ArticleFields fields);
    Status<> updateRow(const QString &url, const Article &article);
    Result<ArticleEntryRef> readEntry(const QString &url);
    // Reads of the open connection, with the lock held.
    Result<QStringList> liveKeys();
    Result<std::optional<Article>> liveRow(const QString &url);
    ArticleEntryRef entryFrom(const SqliteStatement &row);
    Result<qint64> dataVersion();

    // Brings the groupings up to date after writes to these addresses, then hands them to the main thread.
    void refreshAfterWrite(const QStringList &addresses);
    bool indexIsCurrent();
    void reloadIndex();
    void readAllEntries();
    // Begins a read transaction and takes its shared lock: no other connection commits until it ends.
    bool beginRead();
    bool readListing(const LibraryStamp &stamp);
    QString listingFile() const;
    // Writes the listing of the current groupings, when they match the file; on the listing writer's thread.
    void writeListing();
    void publish(int families);
    void deliverPublished();

    mutable std::mutex m_mutex;
    QString m_documentsFolder;
    platform::SyncContainer *m_container;
    std::shared_ptr<SqliteConnection> m_db;
    std::optional<QString> m_newerVersionRefusal;
    // Why there is no connection.
    QString m_unavailableReason;

    // Counts the connections adopted, so the groupings know which one they were read from.
    quint64 m_generation = 0;

    LibraryIndex m_index;
    quint64 m_indexGeneration = 0;
    qint64 m_indexDataVersion = -1;

    std::mutex m_publishMutex;
    Groupings m_pending;
    int m_pendingFamilies = 0;

    ArticleGroupingRef m_articlesByCategory;
    ArticleGroupingRef m_articlesBySite;
    ArticleGroupingRef m_articlesByTag;

    QString m_listingFolder;
    IndexSource m_indexSource = IndexSource::none;
    // The stamp of the state the listing on disk was last read or written for.
    std::optional<LibraryStamp> m_listingStamp;
    std::atomic<bool> m_listingWriteFailed = false;
    // Last, so that a write still waiting finishes while everything it reads is there.
    std::unique_ptr<DeferredTask> m_listingWriter;
};

} // namespace brevora
