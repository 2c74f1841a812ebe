/*
 * Implements the article store over LibraryFile. Each operation takes the library mutex, gets the
 * connection and works through ArticleRows or ArticleBatches. Writes go through writeRows, which
 * refuses a file that may only be read. afterWrite then tells the observer, updates the grouping
 * index and the search index, and hands a snapshot of the groupings to the publisher. Reads named
 * read… return errors that name the file; the other reads log to the console sink and answer
 * empty. A move into the sync container runs on a DeferredTask, which calls the stored carrier
 * outside the lock and then queues relocationFinished.
 */
#include "library/ArticleCache.h"

#include "base/ConsoleSink.h"
#include "library/ArticleBatches.h"
#include "library/ArticleRows.h"
#include "library/ArticleSchema.h"
#include "settings/SyncContainer.h"

#include <QCoreApplication>
#include <QUrl>

namespace brevora {

// Aliases of LibraryFile's own names, so the store and the file always agree on them.
const QString &ArticleCache::databaseFileName = LibraryFile::fileName;
const QString &ArticleCache::identifier = LibraryFile::containerIdentifier;

namespace {

// Prefixes a read failure with the file's path, so that the caller learns which library failed.
Error unreadable(const SqliteConnection &db, const Error &error)
{
    return Error{QStringLiteral("the library %1 cannot be read: %2").arg(db.path(), error.description)};
}

} // namespace

// Members are built in their declaration order, not in this list's; m_index receives m_mutex and
// m_file, which are declared before it and so already exist.
ArticleCache::ArticleCache(QString documentsFolder, platform::SyncContainer *container, QString listingFolder,
                           QObject *parent)
    : QObject(parent), m_file(std::move(documentsFolder)), m_publisher(this),
      m_index(m_mutex, m_file, std::move(listingFolder)),
      m_relocation([this] { relocate(); }, std::chrono::seconds(1))
{
    // The published groupings are assigned on the main thread, whichever thread made the store.
    if (parent == nullptr && QCoreApplication::instance() != nullptr) {
        // Only an object without a parent can be moved between threads in Qt, which is why this is
        // done only when parent is null.
        moveToThread(QCoreApplication::instance()->thread());
    }
    // The publisher's change signals are forwarded as the store's own signals.
    connect(&m_publisher, &GroupingsPublisher::bySiteChanged, this, &ArticleCache::articlesBySiteChanged);
    connect(&m_publisher, &GroupingsPublisher::byCategoryChanged, this,
            &ArticleCache::articlesByCategoryChanged);
    connect(&m_publisher, &GroupingsPublisher::byTagChanged, this, &ArticleCache::articlesByTagChanged);
    openDatabase();
    if (container != nullptr) {
        // Direct connection: the slot runs on whichever thread emits. It only requests the
        // deferred task, so that thread does not wait for the move.
        connect(container, &platform::SyncContainer::identityChanged, this,
                &ArticleCache::iCloudStatusChanged, Qt::DirectConnection);
    }
}

ArticleCache::~ArticleCache()
{
    // Flushes a waiting listing write while the file and the index are still alive.
    finishListing();
}

void ArticleCache::finishListing()
{
    m_index.finishListing();
}

void ArticleCache::openDatabase()
{
    std::lock_guard lock(m_mutex);
    m_file.open();
}

void ArticleCache::ensureArticlesTable()
{
    std::lock_guard lock(m_mutex);
    m_file.ensureTable();
}

void ArticleCache::migrateSchema()
{
    std::lock_guard lock(m_mutex);
    m_file.migrate();
}

void ArticleCache::iCloudStatusChanged()
{
    m_relocation.request(std::chrono::milliseconds(0));
}

void ArticleCache::relocate()
{
    moveDatabaseToCloud();
    // Queued, so relocationFinished is delivered on the thread the store lives on, not on the
    // relocation thread.
    QMetaObject::invokeMethod(this, &ArticleCache::relocationFinished, Qt::QueuedConnection);
}

void ArticleCache::moveDatabaseToCloud()
{
    // The carrier is copied under the lock and run after it is released. The copy can thus run for
    // long without blocking reads and writes, and carryIntoContainer may replace it meanwhile.
    std::function<void()> carrier;
    {
        std::lock_guard lock(m_mutex);
        carrier = m_carrier;
    }
    if (carrier) {
        carrier();
    }
}

void ArticleCache::carryIntoContainer(std::function<void()> carrier)
{
    std::lock_guard lock(m_mutex);
    m_carrier = std::move(carrier);
}

void ArticleCache::observeWrites(WriteObserver observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

Status<> ArticleCache::mergeRows(const std::function<Result<QStringList>(SqliteConnection &)> &merge)
{
    std::lock_guard lock(m_mutex);
    // Asks for write access, so a file this build may only read is refused before merge runs.
    Result<SqliteConnection *> db = connectionFor(true);
    if (!db) {
        return db.error();
    }
    Result<QStringList> merged = merge(*db.value());
    if (!merged) {
        return merged.error();
    }
    // Followed row by row even for a large merge: each step holds the lock only for its own rows, where
    // reading the whole table again afterwards would hold it for all of them at once.
    if (!merged.value().isEmpty()) {
        m_index.afterWrite(merged.value());
        // The search index follows the same addresses. Unlike afterWrite, there is no observer
        // call and no publish.
        m_search.follow(m_file, merged.value());
    }
    return Done{};
}

Status<> ArticleCache::writeRows(const std::function<Status<>(ArticleRows &)> &write)
{
    // Without a connection, the write is skipped and reported as done; the callers still run
    // afterWrite.
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return Done{};
    }
    if (const std::optional<QString> &refusal = m_file.writeRefusal()) {
        return Error{*refusal};
    }
    ArticleRows rows(*db);
    return write(rows);
}

void ArticleCache::afterWrite(const QStringList &addresses, WriteIntent intent)
{
    // The observer is given the connection itself, so it is told only when one exists.
    if (m_observer) {
        if (SqliteConnection *db = m_file.connection()) {
            m_observer(*db, addresses, intent);
        }
    }
    m_index.afterWrite(addresses);
    m_search.follow(m_file, addresses);
    // All three families are published after each write, whichever of them the write touched.
    m_publisher.hand(m_index.snapshot(), GroupingsPublisher::allFamilies);
}

void ArticleCache::saveArticle(const QString &key, const Article &article, ArticleFields fields,
                               WriteIntent intent)
{
    // Checked before the lock is taken. A text without a host, such as "example.com/page", parses
    // as a relative path with an empty host, so it is logged and not saved.
    const QUrl parsed(article.url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        ConsoleSink::log(QStringLiteral("Invalid URL provided: ") + article.url);
        return;
    }
    std::lock_guard lock(m_mutex);
    const Status<> saved =
        writeRows([&](ArticleRows &rows) { return rows.save(key, article, parsed.host(), fields); });
    if (!saved) {
        ConsoleSink::log(QStringLiteral("Failed to insert/update SQLite database: ") +
                         saved.error().description);
        return;
    }
    // Both the key and the new address are passed, as they may differ; the index then refreshes
    // the row under both.
    afterWrite({key, article.url}, intent);
}

void ArticleCache::updateArticle(const QString &url, const Article &article)
{
    std::lock_guard lock(m_mutex);
    const Status<> updated = writeRows([&](ArticleRows &rows) { return rows.update(url, article); });
    if (!updated) {
        ConsoleSink::log(QStringLiteral("Failed to update SQLite database: ") + updated.error().description);
        return;
    }
    afterWrite({url});
}

bool ArticleCache::setFavorite(const QString &url, bool isFavorite)
{
    std::lock_guard lock(m_mutex);
    // Without a connection, this returns false at once and skips afterWrite, which writeRows alone
    // would not do.
    if (m_file.connection() == nullptr) {
        return false;
    }
    bool marked = false;
    const Status<> updated = writeRows([&](ArticleRows &rows) -> Status<> {
        Result<bool> set = rows.setFavorite(url, isFavorite);
        if (!set) {
            return set.error();
        }
        marked = set.value();
        return Done{};
    });
    if (!updated) {
        ConsoleSink::log(QStringLiteral("Failed to update SQLite database: ") + updated.error().description);
        return false;
    }
    afterWrite({url});
    return marked;
}

void ArticleCache::deleteArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    const Status<> deleted = writeRows([&](ArticleRows &rows) { return rows.markDeleted(url); });
    if (!deleted) {
        ConsoleSink::log(QStringLiteral("Failed to delete from SQLite database: ") +
                         deleted.error().description);
    }
    afterWrite({url});
}

bool ArticleCache::restoreArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    bool restored = false;
    const Status<> written = writeRows([&](ArticleRows &rows) -> Status<> {
        Result<bool> made = rows.restore(url);
        if (!made) {
            return made.error();
        }
        restored = made.value();
        return Done{};
    });
    if (!written) {
        ConsoleSink::log(QStringLiteral("Failed to restore in SQLite database: ") +
                         written.error().description);
        return false;
    }
    afterWrite({url});
    return restored;
}

std::optional<QDateTime> ArticleCache::findAddedDate(const QString &url)
{
    std::lock_guard lock(m_mutex);
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return std::nullopt;
    }
    // An absent row and a row without a readable date both give nullopt; only an error is logged.
    Result<std::optional<QDateTime>> found = ArticleRows(*db).addedDate(url);
    if (!found) {
        ConsoleSink::log(QStringLiteral("Failed to retrieve from SQLite database: ") +
                         found.error().description);
        return std::nullopt;
    }
    return found.value();
}

std::optional<Article> ArticleCache::findArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return std::nullopt;
    }
    Result<std::optional<Article>> found = ArticleRows(*db).liveRow(url);
    if (!found) {
        ConsoleSink::log(QStringLiteral("Failed to retrieve from SQLite database: ") +
                         found.error().description);
        return std::nullopt;
    }
    return std::move(found).value();
}

QStringList ArticleCache::articleKeys()
{
    std::lock_guard lock(m_mutex);
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return {};
    }
    Result<QStringList> keys = ArticleRows(*db).liveKeys();
    if (!keys) {
        ConsoleSink::log(QStringLiteral("Failed to retrieve keys from SQLite database: ") +
                         keys.error().description);
        return {};
    }
    return std::move(keys).value();
}

Result<ImportCounts> ArticleCache::importArticles(const QList<Article> &articles)
{
    std::lock_guard lock(m_mutex);
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return m_file.unavailable();
    }
    qint64 lastRowid = 0;
    ImportCounts counts;
    // writeRows is used for its checks alone. The rows are written through ArticleBatches in a
    // single transaction, so an error rolls back every insert of this import.
    const Status<> written = writeRows([&](ArticleRows &) {
        return ArticleSchema::inTransaction(*db, [&]() -> Status<> {
            ArticleBatches batches(*db);
            Result<qint64> last = batches.lastRowid();
            if (!last) {
                return last.error();
            }
            // The highest rowid before the insert. afterAppend then files only the rows after it,
            // instead of following each address.
            lastRowid = last.value();
            Result<ImportCounts> inserted = batches.insertAbsent(articles, lastRowid);
            if (!inserted) {
                return inserted.error();
            }
            counts = inserted.value();
            return Done{};
        });
    });
    if (!written) {
        return Error{QStringLiteral("the library %1 was left as it was: %2")
                         .arg(db->path(), written.error().description)};
    }
    m_index.afterAppend(lastRowid);
    if (m_observer) {
        QStringList addresses;
        addresses.reserve(articles.size());
        // The observer receives every address in the list, including those already present and so
        // not inserted.
        for (const Article &article : articles) {
            addresses.append(article.url);
        }
        m_observer(*db, addresses, WriteIntent::step);
    }
    m_publisher.hand(m_index.snapshot(), GroupingsPublisher::allFamilies);
    return counts;
}

Status<> ArticleCache::forEachArticle(const std::function<Status<>(const Article &)> &visit)
{
    // Page size 256: with 512 live articles, the loop reads two full pages, then an empty third
    // page that ends it.
    constexpr int pageSize = 256;
    qint64 afterRowid = 0;
    for (;;) {
        // The lock is held only while one page is read. visit runs without it, so a visitor may
        // call the store's own methods.
        Result<ArticlePage> page = [&]() -> Result<ArticlePage> {
            std::lock_guard lock(m_mutex);
            SqliteConnection *db = m_file.connection();
            if (db == nullptr) {
                return m_file.unavailable();
            }
            Result<ArticlePage> read = ArticleBatches(*db).livePage(afterRowid, pageSize);
            if (!read) {
                return unreadable(*db, read.error());
            }
            return read;
        }();
        if (!page) {
            return page.error();
        }
        for (const Article &article : std::as_const(page.value().articles)) {
            if (Status<> visited = visit(article); !visited) {
                return visited;
            }
        }
        // A short page means the table is used up; a full page may be the last one, and the next
        // read then comes back empty.
        if (page.value().articles.size() < pageSize) {
            return Done{};
        }
        // The next page resumes after the last row of this one, so rows added meanwhile with
        // higher rowids are still visited.
        afterRowid = page.value().lastRowid;
    }
}

Result<QStringList> ArticleCache::readArticleKeys()
{
    std::lock_guard lock(m_mutex);
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return m_file.unavailable();
    }
    Result<QStringList> keys = ArticleRows(*db).liveKeys();
    if (!keys) {
        return unreadable(*db, keys.error());
    }
    return keys;
}

Result<std::optional<Article>> ArticleCache::readArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return m_file.unavailable();
    }
    Result<std::optional<Article>> found = ArticleRows(*db).liveRow(url);
    if (!found) {
        return unreadable(*db, found.error());
    }
    return found;
}

Result<SqliteConnection *> ArticleCache::connectionFor(bool writes) const
{
    SqliteConnection *db = m_file.connection();
    if (db == nullptr) {
        return m_file.unavailable();
    }
    // The write refusal matters only when writes is true; reads are allowed on a file that may
    // only be read.
    if (const std::optional<QString> &refusal = m_file.writeRefusal(); writes && refusal) {
        return Error{*refusal};
    }
    return db;
}

Status<> ArticleCache::checkWritable()
{
    std::lock_guard lock(m_mutex);
    Result<SqliteConnection *> db = connectionFor(true);
    if (!db) {
        return db.error();
    }
    // The error names the file and the reason, for instance a read-only or locked file.
    if (Status<> written = ArticleRows(*db.value()).tryWrite(); !written) {
        return Error{QStringLiteral("the library %1 cannot be written: %2")
                         .arg(db.value()->path(), written.error().description)};
    }
    return Done{};
}

Status<> ArticleCache::useConnection(bool writes, const std::function<Status<>(SqliteConnection &)> &work)
{
    std::lock_guard lock(m_mutex);
    Result<SqliteConnection *> db = connectionFor(writes);
    if (!db) {
        return db.error();
    }
    // work runs with the lock held, so it must not call the store's own locking methods.
    return work(*db.value());
}

void ArticleCache::refresh(int families)
{
    std::lock_guard lock(m_mutex);
    // The grouping index is brought up to date before the search index follows, and only then is
    // the snapshot published; the empty address list lets the search index check for itself.
    m_index.bringUpToDate();
    m_search.follow(m_file, {});
    m_publisher.hand(m_index.snapshot(), families);
}

Groupings ArticleCache::currentGroupings() const
{
    std::lock_guard lock(m_mutex);
    return m_index.snapshot();
}

void ArticleCache::keepSearchIndex(const QString &folder)
{
    std::lock_guard lock(m_mutex);
    m_search.start(folder);
    // The follow right after start lets a missing or outdated index begin its rebuild now, instead
    // of at the next write.
    m_search.follow(m_file, {});
}

Result<std::vector<SearchHit>> ArticleCache::search(const QString &query, int limit)
{
    // Not under the library lock: the index has its own thread, and waiting for it must not hold up writes.
    return m_search.search(query, limit);
}

void ArticleCache::waitForSearchIndex()
{
    m_search.waitUntilCurrent();
}

qint64 ArticleCache::searchIndexSize()
{
    return m_search.indexSize();
}

ArticleCache::IndexSource ArticleCache::indexSource() const
{
    std::lock_guard lock(m_mutex);
    return m_index.source();
}

QString ArticleCache::databasePath() const
{
    std::lock_guard lock(m_mutex);
    const SqliteConnection *db = m_file.connection();
    // Without a connection the path is empty, matching the case where no file is in use.
    return db != nullptr ? db->path() : QString();
}

} // namespace brevora
