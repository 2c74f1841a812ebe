#pragma once

#include "library/Article.h"
#include "library/ArticleFields.h"
#include "library/DeferredTask.h"
#include "library/GroupingsPublisher.h"
#include "library/ImportCounts.h"
#include "library/IndexKeeper.h"
#include "library/LibraryFile.h"
#include "library/SearchHit.h"
#include "library/SearchIndexKeeper.h"
#include "library/WriteIntent.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace brevora {

class ArticleRows;

namespace platform {
class SyncContainer;
}

// The article store: the table "articles" in db.sqlite3 in the documents folder, and the three grouped views
// of its live articles. A sync folder never holds the file: what crosses machines goes through the observer
// of writes and mergeRows. Every operation is synchronous and may
// be called from any thread; failures are reported as one log line of the console sink and never reach the
// caller, except from the reads and the check that answer their errors. The grouped views are published on
// the main thread.
class ArticleCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 userVersion = LibraryFile::userVersion;
    static const QString &databaseFileName;
    // The container this store uses in the sync folder.
    static const QString &identifier;

    // Where the groupings were last read from as a whole.
    using IndexSource = brevora::IndexSource;

    // A store over the given documents folder and sync container (may be null: no container). Opens the
    // database and follows the container's identity changes with the carrier (see carryIntoContainer). With a
    // listing folder, the store keeps a copy of the live articles' listing there, so that the next start
    // files them without reading the table.
    ArticleCache(QString documentsFolder, platform::SyncContainer *container, QString listingFolder = {},
                 QObject *parent = nullptr);
    ~ArticleCache() override;

    void openDatabase();
    void ensureArticlesTable();
    void migrateSchema();
    void moveDatabaseToCloud();

    // Updates the given fields of the live row at key, or inserts the whole article when there is none; then
    // refreshes the groupings.
    void saveArticle(const QString &key, const Article &article, ArticleFields fields = allArticleFields,
                     WriteIntent intent = WriteIntent::step);
    std::optional<Article> findArticle(const QString &url);
    // Updates the row at url, deleted or not; never inserts. Then refreshes the groupings.
    void updateArticle(const QString &url, const Article &article);
    // Sets the favourite mark of the live row at url and nothing else; then refreshes the groupings. False
    // when no live row holds the mark now (none at url, or the write failed).
    bool setFavorite(const QString &url, bool isFavorite);
    // Marks the row at url deleted; then refreshes the groupings.
    void deleteArticle(const QString &url);
    // Makes the deleted row at url live again, as it was; then refreshes the groupings. False when there was
    // no deleted row to restore (never deleted, added again since, or the write failed).
    bool restoreArticle(const QString &url);
    // When the live article at url was added; none without one, or when the date cannot be read.
    std::optional<QDateTime> findAddedDate(const QString &url);
    // The live addresses in insertion order.
    QStringList articleKeys();

    // Adds the articles whose addresses no live article holds, in order, each with its own date (now when
    // it has none), all in one transaction; the groupings are refreshed once after it. A failure leaves the
    // library as it was and says why.
    Result<ImportCounts> importArticles(const QList<Article> &articles);
    // Hands every live article, every field read, to visit in insertion order, a page at a time, without
    // holding the library between pages: memory stays that of one page. Stops at the first error, of the
    // read or of visit.
    Status<> forEachArticle(const std::function<Status<>(const Article &)> &visit);

    // The forms of articleKeys and findArticle for a caller that must tell an empty library from one that
    // cannot be read (not a database, damaged, locked): the error says which file and why.
    Result<QStringList> readArticleKeys();
    Result<std::optional<Article>> readArticle(const QString &url);
    // Whether a save would be written now, found out with a row that is inserted and rolled back: the
    // error says why not (no usable file, a newer version's file, a read-only, locked or damaged file, a
    // full disk). The file is left as it was.
    Status<> checkWritable();

    // Runs work on the library's connection with the library lock held, for the tables beside "articles"
    // that leave the groupings as they are. Fails, running nothing, without a connection, and for work
    // that writes (writes) when this build may not write the file.
    Status<> useConnection(bool writes, const std::function<Status<>(SqliteConnection &)> &work);

    // Tells observer of every write to the articles from now on (one observer; empty: none).
    void observeWrites(WriteObserver observer);
    // What moveDatabaseToCloud runs from now on: carries the library into the container the settings now
    // name. Runs on the store's relocation thread without the library lock.
    void carryIntoContainer(std::function<void()> carrier);
    // Runs merge, which writes rows that changed elsewhere and answers their addresses, on the library's
    // connection with the library lock held and without telling the observer; the index then follows those
    // addresses. The groupings are published by the next refresh, so that a merge in many steps publishes
    // once. Refused for a file this build may only read.
    Status<> mergeRows(const std::function<Result<QStringList>(SqliteConnection &)> &merge);

    // Each publishes its grouping (refreshGroupings all three), filed again first if the file changed since.
    void refreshSites() { refresh(GroupingsPublisher::sites); }
    void refreshCategories() { refresh(GroupingsPublisher::categories); }
    void refreshTags() { refresh(GroupingsPublisher::tags); }
    void refreshGroupings() { refresh(GroupingsPublisher::allFamilies); }

    // The published groupings. Main thread only; replaced whole, never edited in place.
    const ArticleGrouping &articlesByCategory() const { return m_publisher.byCategory(); }
    const ArticleGrouping &articlesBySite() const { return m_publisher.bySite(); }
    const ArticleGrouping &articlesByTag() const { return m_publisher.byTag(); }

    // The groupings as the last write or refresh left them, before they reach the main thread. Any thread.
    Groupings currentGroupings() const;
    // The file of the connection in use; empty without a connection. Any thread.
    QString databasePath() const;
    IndexSource indexSource() const;
    // Keeps a full-text index of the library in folder (the caches folder) from now on: rebuilt there on a
    // thread of its own when missing or out of date, and kept in step with every save, update and delete.
    void keepSearchIndex(const QString &folder);
    // The live articles matching a query of the search language, best first, once the index holds every
    // write made before; an error when no index is kept or it cannot be read.
    Result<std::vector<SearchHit>> search(const QString &query, int limit);
    // Returns once the index holds every write made before.
    void waitForSearchIndex();
    // The size of the index file in bytes; 0 without one.
    qint64 searchIndexSize();
    // How far a rebuild of the index has come. Any thread, without waiting.
    SearchIndexKeeper::Progress searchIndexProgress() const { return m_search.progress(); }

    // Writes the listing now if a write is waiting, and keeps it no longer: for the end of the process, which
    // does not wait for the listing's writer.
    void finishListing();

public slots:
    // The sync container's identity changed: moves a local library into a new container on the store's own
    // thread, so that the caller never waits on the copy; relocationFinished follows on the main thread.
    void iCloudStatusChanged();

signals:
    // A move asked for by iCloudStatusChanged has run (whether or not it had anything to move).
    void relocationFinished();
    void articlesByCategoryChanged();
    void articlesBySiteChanged();
    void articlesByTagChanged();

private:
    // With the lock held: runs a write on the rows, refused for a file this build may only read, and with
    // nothing to write without a connection.
    Status<> writeRows(const std::function<Status<>(ArticleRows &)> &write);
    // With the lock held: the connection, refused without one and, for writes, for a file this build may
    // only read.
    Result<SqliteConnection *> connectionFor(bool writes) const;
    // With the lock held: brings the index up to date after writes to these addresses and publishes it.
    void afterWrite(const QStringList &addresses, WriteIntent intent = WriteIntent::step);
    void refresh(int families);
    // On the relocation thread.
    void relocate();

    // The library lock: guards m_file and m_index, and is held through each write and the index upkeep that
    // follows it, so that every read sees rows and groupings of one state. Taken before the publisher's own
    // lock and the listing writer's, never while holding either.
    mutable std::mutex m_mutex;
    LibraryFile m_file;
    WriteObserver m_observer;
    std::function<void()> m_carrier;
    GroupingsPublisher m_publisher;
    SearchIndexKeeper m_search;
    // After the file and the publisher, so that its listing writer stops while everything it reads is there.
    IndexKeeper m_index;
    // After what it uses, so that a move still waiting runs before any of it goes.
    DeferredTask m_relocation;
};

} // namespace brevora
