#include "library/SearchIndexFile.h"

#include "library/ArticleSchema.h"
#include "library/IndexSearch.h"
#include "library/ListingFile.h"
#include "library/SearchTokenizer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <tuple>

namespace brevora {

namespace {

// Raised whenever the tables change shape or the splitting of words changes: an index of another format is
// started afresh.
constexpr qint64 formatVersion = 1;
constexpr int rebuildBatch = 500;

const QString schema[] = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, "
        "host TEXT NOT NULL, category TEXT NOT NULL, subcategory TEXT NOT NULL, tags TEXT NOT NULL, "
        "favorite INTEGER NOT NULL)"),
    QStringLiteral(
        "CREATE VIRTUAL TABLE IF NOT EXISTS articleText USING fts5(title, tags, summary, body, site, "
        "tokenize = 'brevora')"),
};

// The tags as the narrowing compares them: lower case, each between line breaks.
QString tagField(const QStringList &tags)
{
    if (tags.isEmpty()) {
        return QString();
    }
    return QLatin1Char('\n') + tags.join(QLatin1Char('\n')).toLower() + QLatin1Char('\n');
}

void removeFiles(const QString &path)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile::remove(path + suffix);
    }
}

} // namespace

QString SearchIndexFile::pathFor(const QString &folder, const QString &libraryPath)
{
    QString path = ListingFile::pathFor(folder, libraryPath);
    path.chop(QStringLiteral(".listing").size());
    return path + QStringLiteral(".search");
}

Result<std::unique_ptr<SearchIndexFile>> SearchIndexFile::open(const QString &path)
{
    Result<std::unique_ptr<SearchIndexFile>> opened = openOnce(path);
    if (opened) {
        return opened;
    }
    // Derived data: a file that cannot serve is replaced by a new one, which is then filled from the library.
    removeFiles(path);
    return openOnce(path);
}

Result<std::unique_ptr<SearchIndexFile>> SearchIndexFile::openOnce(const QString &path)
{
    Result<std::shared_ptr<SqliteConnection>> db = SqliteConnection::open(path);
    if (!db) {
        return db.error();
    }
    std::unique_ptr<SearchIndexFile> file(new SearchIndexFile(std::move(db).value()));
    if (Status<> registered = SearchTokenizer::registerOn(file->m_db->handle()); !registered) {
        return registered.error();
    }
    Result<qint64> version = file->m_db->integerValue(QStringLiteral("PRAGMA user_version"));
    if (!version) {
        return version.error();
    }
    if (version.value() != 0 && version.value() != formatVersion) {
        return Error{QStringLiteral("the search index %1 has another format").arg(path)};
    }
    // A lost index is rebuilt, so the last commits need not reach the disk before the next write.
    for (const QString &setting :
         {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = NORMAL")}) {
        if (Status<> set = file->m_db->execute(setting); !set) {
            return set.error();
        }
    }
    if (Status<> created = file->createSchema(); !created) {
        return created.error();
    }
    // Reads every table once, so that a damaged file is found here rather than at the first search.
    Result<qint64> entries = file->m_db->integerValue(
        QStringLiteral("SELECT (SELECT count(*) FROM entries) + (SELECT count(*) FROM articleText_docsize)"));
    if (!entries) {
        return entries.error();
    }
    return file;
}

Status<> SearchIndexFile::createSchema()
{
    return ArticleSchema::inTransaction(*m_db, [this]() -> Status<> {
        for (const QString &statement : schema) {
            if (Status<> done = m_db->execute(statement); !done) {
                return done;
            }
        }
        return m_db->execute(QStringLiteral("PRAGMA user_version = %1").arg(formatVersion));
    });
}

QString SearchIndexFile::currentMark()
{
    Result<SqliteStatement> statement =
        m_db->prepare(QStringLiteral("SELECT value FROM meta WHERE key = 'libraryState'"));
    if (!statement) {
        return QString();
    }
    Result<bool> row = statement.value().step();
    return row && row.value() ? statement.value().text(0) : QString();
}

Status<> SearchIndexFile::markCurrent(const QString &mark)
{
    Result<SqliteStatement> statement =
        m_db->prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('libraryState', ?1)"));
    if (!statement) {
        return statement.error();
    }
    return statement.value().bind(1, mark).run();
}

Status<> SearchIndexFile::remove(const QString &url)
{
    Result<SqliteStatement> text = m_db->prepare(
        QStringLiteral("DELETE FROM articleText WHERE rowid IN (SELECT id FROM entries WHERE url = ?1)"));
    if (!text) {
        return text.error();
    }
    if (Status<> removed = text.value().bind(1, url).run(); !removed) {
        return removed;
    }
    Result<SqliteStatement> entry = m_db->prepare(QStringLiteral("DELETE FROM entries WHERE url = ?1"));
    if (!entry) {
        return entry.error();
    }
    return entry.value().bind(1, url).run();
}

Status<> SearchIndexFile::insert(const QString &url, const Article &article)
{
    // An article keeps its place among the others when it changes, which orders a search without words.
    Result<SqliteStatement> entry = m_db->prepare(QStringLiteral(
        "INSERT INTO entries (url, host, category, subcategory, tags, favorite) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (url) DO UPDATE SET host = excluded.host, "
        "category = excluded.category, subcategory = excluded.subcategory, tags = excluded.tags, "
        "favorite = excluded.favorite RETURNING id"));
    if (!entry) {
        return entry.error();
    }
    // A link saved before it was read has no host yet; its address has.
    const QString host = (article.host.isEmpty() ? QUrl(url).host() : article.host).toLower();
    entry.value()
        .bind(1, url)
        .bind(2, host)
        .bind(3, article.category.toLower())
        .bind(4, article.subcategory.toLower())
        .bind(5, tagField(article.tags))
        .bind(6, qint64(article.isFavorite ? 1 : 0));
    Result<bool> row = entry.value().step();
    if (!row) {
        return row.error();
    }
    const qint64 id = entry.value().integer(0);
    Result<SqliteStatement> previous =
        m_db->prepare(QStringLiteral("DELETE FROM articleText WHERE rowid = ?1"));
    if (!previous) {
        return previous.error();
    }
    if (Status<> removed = previous.value().bind(1, id).run(); !removed) {
        return removed;
    }
    Result<SqliteStatement> text = m_db->prepare(QStringLiteral(
        "INSERT INTO articleText (rowid, title, tags, summary, body, site) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    if (!text) {
        return text.error();
    }
    return text.value()
        .bind(1, id)
        .bind(2, article.title)
        .bind(3, article.tags.join(QStringLiteral(", ")))
        .bind(4, article.summary)
        .bind(5, article.article)
        .bind(6, host)
        .run();
}

Status<> SearchIndexFile::apply(const QString &url, const std::optional<Article> &article)
{
    return ArticleSchema::inTransaction(
        *m_db, [&]() -> Status<> { return article ? insert(url, *article) : remove(url); });
}

Status<> SearchIndexFile::rebuildFrom(SqliteConnection &library, const std::function<bool()> &stopped)
{
    const Status<> cleared = ArticleSchema::inTransaction(*m_db, [this]() -> Status<> {
        for (const QString &statement :
             {QStringLiteral("DELETE FROM meta"), QStringLiteral("DELETE FROM entries"),
              QStringLiteral("DELETE FROM articleText")}) {
            if (Status<> done = m_db->execute(statement); !done) {
                return done;
            }
        }
        return Done{};
    });
    if (!cleared) {
        return cleared;
    }
    qint64 after = -1;
    for (;;) {
        if (stopped()) {
            return Error{QStringLiteral("the search index was left before it was complete")};
        }
        // A batch at a time, each read on its own, so that the library's writers never wait for the
        // whole rebuild.
        Result<SqliteStatement> read = library.prepare(
            QStringLiteral(
                "SELECT rowid, url, host, title, article, summary, category, subcategory, tags, isFavorite "
                "FROM articles WHERE isDeleted = 0 AND rowid > ?1 ORDER BY rowid LIMIT %1")
                .arg(rebuildBatch));
        if (!read) {
            return read.error();
        }
        read.value().bind(1, after);
        int count = 0;
        const Status<> written = ArticleSchema::inTransaction(*m_db, [&]() -> Status<> {
            for (;;) {
                Result<bool> row = read.value().step();
                if (!row) {
                    return row.error();
                }
                if (!row.value()) {
                    return Done{};
                }
                const SqliteStatement &r = read.value();
                after = r.integer(0);
                ++count;
                Article article;
                article.url = r.text(1);
                article.host = r.text(2);
                article.title = r.text(3);
                article.article = r.text(4);
                article.summary = r.text(5);
                article.category = r.text(6);
                article.subcategory = r.text(7);
                article.tags = splitTags(r.text(8));
                article.isFavorite = r.integer(9) != 0;
                if (Status<> inserted = insert(article.url, article); !inserted) {
                    return inserted;
                }
            }
        });
        if (!written) {
            return written;
        }
        if (count < rebuildBatch) {
            break;
        }
    }
    return compact();
}

Status<> SearchIndexFile::compact()
{
    // One segment answers a search faster than the many a rebuild leaves, and the log the rebuild went
    // through is given back to the disk.
    if (Status<> merged =
            m_db->execute(QStringLiteral("INSERT INTO articleText (articleText) VALUES ('optimize')"));
        !merged) {
        return merged;
    }
    return m_db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

Result<std::vector<SearchHit>> SearchIndexFile::search(const SearchQuery &query, int limit)
{
    return IndexSearch::run(*m_db, query, limit);
}

qint64 SearchIndexFile::fileSize() const
{
    const QString path = m_db->path();
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

} // namespace brevora
