#include "library/ArticleCache.h"

#include "base/ConsoleSink.h"
#include "library/ArticleRowUpdate.h"
#include "library/ArticleSchema.h"
#include "library/DatabaseLog.h"
#include "platform/AppInfo.h"
#include "settings/SyncContainer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace brevora {

const QString ArticleCache::databaseFileName = QStringLiteral("db.sqlite3");
const QString ArticleCache::identifier = appIdString();

namespace {

const QString updateStatement =
    QStringLiteral("UPDATE \"articles\" SET \"host\" = ?, \"title\" = ?, \"article\" = ?, \"summary\" = ?, "
                   "\"category\" = ?, "
                   "\"subcategory\" = ?, \"tags\" = ?, \"isFavorite\" = ? WHERE (\"url\" = ?)");
const QString favoriteStatement =
    QStringLiteral("UPDATE \"articles\" SET \"isFavorite\" = ? WHERE (\"url\" = ?) AND (\"isDeleted\" = 0)");
const QString dropDeletedStatement =
    QStringLiteral("DELETE FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 1)");
const QString insertStatement = QStringLiteral(
    "INSERT INTO \"articles\" (\"url\", \"host\", \"title\", \"article\", \"summary\", \"category\", "
    "\"subcategory\", \"modifiedDate\", \"tags\", \"isFavorite\", \"isDeleted\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
const QString deleteStatement =
    QStringLiteral("UPDATE \"articles\" SET \"isDeleted\" = 1 WHERE (\"url\" = ?)");
QString modifiedDateText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

void bindRecord(SqliteStatement &statement, const QString &host, const Article &article)
{
    statement.bind(1, host)
        .bind(2, article.title)
        .bind(3, article.article)
        .bind(4, article.summary)
        .bind(5, article.category)
        .bind(6, article.subcategory)
        .bind(7, joinTags(article.tags))
        .bind(8, qint64(article.isFavorite ? 1 : 0));
}

Status<> runWith(SqliteConnection &db, const QString &sql, const std::function<void(SqliteStatement &)> &bind)
{
    Result<SqliteStatement> statement = db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    bind(statement.value());
    return statement.value().run();
}

} // namespace

ArticleCache::ArticleCache(QString documentsFolder, platform::SyncContainer *container, QString listingFolder,
                           QObject *parent)
    : QObject(parent), m_documentsFolder(std::move(documentsFolder)), m_container(container),
      m_articlesByCategory(std::make_shared<const ArticleGrouping>()),
      m_articlesBySite(std::make_shared<const ArticleGrouping>()),
      m_articlesByTag(std::make_shared<const ArticleGrouping>()), m_listingFolder(std::move(listingFolder))
{
    if (!m_listingFolder.isEmpty()) {
        // Writes come in bursts while a summary streams in: the listing follows once they pause.
        m_listingWriter =
            std::make_unique<DeferredTask>([this] { writeListing(); }, std::chrono::seconds(20));
    }
    // The published groupings are assigned on the main thread, whichever thread made the store.
    if (parent == nullptr && QCoreApplication::instance() != nullptr) {
        moveToThread(QCoreApplication::instance()->thread());
    }
    openDatabase();
    if (m_container != nullptr) {
        connect(m_container, &platform::SyncContainer::identityChanged, this,
                &ArticleCache::iCloudStatusChanged, Qt::DirectConnection);
    }
}

ArticleCache::~ArticleCache()
{
    finishListing();
}

void ArticleCache::finishListing()
{
    std::unique_ptr<DeferredTask> writer;
    {
        std::lock_guard lock(m_mutex);
        writer = std::move(m_listingWriter);
    }
    // Outside the lock: a waiting write takes it.
    writer.reset();
}

QString ArticleCache::localPath() const
{
    if (m_documentsFolder.isEmpty()) {
        return {};
    }
    return QDir(m_documentsFolder).filePath(databaseFileName);
}

std::optional<QString> ArticleCache::cloudPath() const
{
    if (m_container == nullptr) {
        return std::nullopt;
    }
    const std::optional<QString> container = m_container->containerPath(identifier);
    if (!container) {
        return std::nullopt;
    }
    return QDir(*container).filePath(QStringLiteral("Documents/") + databaseFileName);
}

Result<std::shared_ptr<SqliteConnection>> ArticleCache::openLibrary(const QString &path,
                                                                    const char *failureMessage)
{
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

void ArticleCache::adopt(std::shared_ptr<SqliteConnection> db, QString unavailableReason)
{
    m_db = std::move(db);
    ++m_generation;
    m_newerVersionRefusal.reset();
    m_unavailableReason = std::move(unavailableReason);
    if (!m_db) {
        return;
    }
    Result<qint64> version = ArticleSchema::version(*m_db);
    if (version && version.value() > userVersion) {
        m_newerVersionRefusal = QStringLiteral("the library %1 was written by a newer version of Brevora "
                                               "(schema version %2) and is only read")
                                    .arg(m_db->path())
                                    .arg(version.value());
        qCCritical(lcDatabase).noquote() << *m_newerVersionRefusal;
    }
}

std::optional<QString> ArticleCache::writeRefusal() const
{
    return m_newerVersionRefusal;
}

void ArticleCache::openDatabase()
{
    std::lock_guard lock(m_mutex);
    const std::optional<QString> cloud = cloudPath();
    QString path = cloud ? *cloud : localPath();
    if (path.isEmpty()) {
        const QString why = QStringLiteral("no documents folder to keep the library in");
        qCCritical(lcDatabase).noquote() << why;
        adopt(nullptr, why);
        return;
    }
    // A container starts out empty; without its folder the library could never be opened there.
    QDir().mkpath(QFileInfo(path).path());
    Result<std::shared_ptr<SqliteConnection>> opened = openLibrary(path, "%1");
    if (opened) {
        adopt(std::move(opened).value());
    } else {
        adopt(nullptr, opened.error().description);
    }
    if (!m_db || m_newerVersionRefusal) {
        return;
    }
    if (Status<> ensured = ArticleSchema::ensureTable(*m_db); !ensured) {
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("Failed to check/create database: %1").arg(ensured.error().description);
    }
    if (Status<> migrated = ArticleSchema::migrate(*m_db); !migrated) {
        qCCritical(lcDatabase).noquote() << migrated.error().description;
    }
}

void ArticleCache::ensureArticlesTable()
{
    std::lock_guard lock(m_mutex);
    if (!m_db || m_newerVersionRefusal) {
        return;
    }
    if (Status<> ensured = ArticleSchema::ensureTable(*m_db); !ensured) {
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("Failed to check/create database: %1").arg(ensured.error().description);
    }
}

void ArticleCache::migrateSchema()
{
    std::lock_guard lock(m_mutex);
    if (!m_db || m_newerVersionRefusal) {
        return;
    }
    if (Status<> migrated = ArticleSchema::migrate(*m_db); !migrated) {
        qCCritical(lcDatabase).noquote() << migrated.error().description;
    }
}

void ArticleCache::iCloudStatusChanged()
{
    moveDatabaseToCloud();
}

void ArticleCache::moveDatabaseToCloud()
{
    const std::optional<QString> cloud = cloudPath();
    if (!cloud || QFileInfo::exists(*cloud)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    const QString local = localPath();
    if (local.isEmpty() || !QFileInfo::exists(local)) {
        return;
    }
    const auto fail = [](const QString &why) {
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("Failed to migrate database to iCloud: %1").arg(why);
    };
    const QString folder = QFileInfo(*cloud).path();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot create the folder %1").arg(folder));
        return;
    }
    // No statement runs while the lock is held, so the file on disk is a complete, committed library.
    QFile source(local);
    if (!source.copy(*cloud)) {
        fail(QStringLiteral("cannot copy %1 to %2: %3").arg(local, *cloud, source.errorString()));
        return;
    }
    Result<std::shared_ptr<SqliteConnection>> copy =
        openLibrary(*cloud, "Failed to migrate database to iCloud: %1");
    if (copy) {
        adopt(std::move(copy).value());
    }
}

void ArticleCache::saveArticle(const QString &key, const Article &article, ArticleFields fields)
{
    const QUrl parsed(article.url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        ConsoleSink::log(QStringLiteral("Invalid URL provided: ") + article.url);
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_db) {
        Status<> saved =
            writeRefusal() ? Status<>(Error{*writeRefusal()}) : saveRow(key, article, parsed.host(), fields);
        if (!saved) {
            ConsoleSink::log(QStringLiteral("Failed to insert/update SQLite database: ") +
                             saved.error().description);
            return;
        }
    }
    refreshAfterWrite({key, article.url});
}

Status<> ArticleCache::saveRow(const QString &key, const Article &article, const QString &parsedHost,
                               ArticleFields fields)
{
    SqliteConnection &db = *m_db;
    if (Status<> begun = db.execute(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
        return begun;
    }
    const auto steps = [&]() -> Status<> {
        Status<> updated = runWith(db, ArticleRowUpdate::statement(fields), [&](SqliteStatement &statement) {
            ArticleRowUpdate::bind(statement, parsedHost, article, fields, key);
        });
        if (!updated || db.changes() > 0) {
            return updated;
        }
        // A link the user deleted and adds again comes back as a new row.
        Status<> dropped = runWith(db, dropDeletedStatement,
                                   [&](SqliteStatement &statement) { statement.bind(1, article.url); });
        if (!dropped) {
            return dropped;
        }
        return runWith(db, insertStatement, [&](SqliteStatement &statement) {
            statement.bind(1, article.url)
                .bind(2, article.host)
                .bind(3, article.title)
                .bind(4, article.article)
                .bind(5, article.summary)
                .bind(6, article.category)
                .bind(7, article.subcategory)
                .bind(8, modifiedDateText(QDateTime::currentDateTimeUtc()))
                .bind(9, joinTags(article.tags))
                .bind(10, qint64(article.isFavorite ? 1 : 0));
        });
    };
    Status<> done = steps();
    if (done) {
        done = db.execute(QStringLiteral("COMMIT"));
    }
    if (!done) {
        db.execute(QStringLiteral("ROLLBACK"));
    }
    return done;
}

std::optional<Article> ArticleCache::findArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        return std::nullopt;
    }
    Result<std::optional<Article>> found = liveRow(url);
    if (!found) {
        ConsoleSink::log(QStringLiteral("Failed to retrieve from SQLite database: ") +
                         found.error().description);
        return std::nullopt;
    }
    return std::move(found).value();
}

void ArticleCache::updateArticle(const QString &url, const Article &article)
{
    std::lock_guard lock(m_mutex);
    if (m_db) {
        Status<> updated = writeRefusal() ? Status<>(Error{*writeRefusal()}) : updateRow(url, article);
        if (!updated) {
            ConsoleSink::log(QStringLiteral("Failed to update SQLite database: ") +
                             updated.error().description);
            return;
        }
    }
    refreshAfterWrite({url});
}

Status<> ArticleCache::updateRow(const QString &url, const Article &article)
{
    return runWith(*m_db, updateStatement, [&](SqliteStatement &statement) {
        bindRecord(statement, article.host, article);
        statement.bind(9, url);
    });
}

bool ArticleCache::setFavorite(const QString &url, bool isFavorite)
{
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        return false;
    }
    Status<> updated = writeRefusal() ? Status<>(Error{*writeRefusal()})
                                      : runWith(*m_db, favoriteStatement, [&](SqliteStatement &statement) {
                                            statement.bind(1, qint64(isFavorite ? 1 : 0)).bind(2, url);
                                        });
    if (!updated) {
        ConsoleSink::log(QStringLiteral("Failed to update SQLite database: ") + updated.error().description);
        return false;
    }
    const bool marked = m_db->changes() > 0;
    refreshAfterWrite({url});
    return marked;
}

void ArticleCache::deleteArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    if (m_db) {
        Status<> deleted = writeRefusal() ? Status<>(Error{*writeRefusal()})
                                          : runWith(*m_db, deleteStatement, [&](SqliteStatement &statement) {
                                                statement.bind(1, url);
                                            });
        if (!deleted) {
            ConsoleSink::log(QStringLiteral("Failed to delete from SQLite database: ") +
                             deleted.error().description);
        }
    }
    refreshAfterWrite({url});
}

QStringList ArticleCache::articleKeys()
{
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        return {};
    }
    Result<QStringList> keys = liveKeys();
    if (!keys) {
        ConsoleSink::log(QStringLiteral("Failed to retrieve keys from SQLite database: ") +
                         keys.error().description);
        return {};
    }
    return std::move(keys).value();
}

QString ArticleCache::databasePath() const
{
    std::lock_guard lock(m_mutex);
    return m_db ? m_db->path() : QString();
}

} // namespace brevora
