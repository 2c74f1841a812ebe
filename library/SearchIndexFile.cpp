#include "library/SearchIndexFile.h"

#include "library/ArticleSchema.h"
#include "library/IndexSearch.h"
#include "library/ListingFile.h"
#include "library/SearchSnippet.h"
#include "library/SearchTokenizer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <tuple>

namespace brevora {

namespace {

// Raised whenever the tables change shape or the splitting of words changes: an index of another format is
// started afresh.
constexpr qint64 formatVersion = 3;
constexpr int rebuildBatch = 2000;
// Rows left behind by changes past which the index is rebuilt, beyond a share of the live ones.
constexpr qint64 leftBehindAllowance = 1000;
constexpr int siteColumn = 4;

const QString schema[] = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
    // The id is the article's row in the index; it is never given twice, because a row the index no
    // longer wants stays in it (see below). The position orders a search without words, and an article
    // keeps it when it changes.
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, "
        "position INTEGER NOT NULL, host TEXT NOT NULL, category TEXT NOT NULL, subcategory TEXT NOT NULL, "
        "tags TEXT NOT NULL, favorite INTEGER NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS entriesByPosition ON entries (position)"),
};

// The full-text tables, each with its columns, the fields of the library's articles (a) and entries (e) that
// fill them, and the places of its columns among the texts of SearchSnippet::columnsOf. The short texts are
// indexed again in tables of their own: a search finds its best rows there, reading the word lists of a few
// bytes an article rather than those of the whole page (see IndexSearch). None keeps a copy of the texts
// (the library holds them): a row cannot be taken out of such an index without its old texts, so a changed
// or deleted article leaves its old rows behind, found by no search because no entry names them, until the
// next rebuild.
struct TextTable
{
    QString name;
    QString columns;
    QString fields;
    QList<int> places;
};

const TextTable textTables[] = {
    {QStringLiteral("articleText"),
     QStringLiteral("title, tags, summary, body, site"),
     QStringLiteral("a.title, a.tags, a.summary, a.article, e.host"),
     {0, 1, 2, 3, 4}},
    {QStringLiteral("titleText"), QStringLiteral("title, tags"), QStringLiteral("a.title, a.tags"), {0, 1}},
    {QStringLiteral("summaryText"),
     QStringLiteral("summary, site"),
     QStringLiteral("a.summary, e.host"),
     {2, 4}},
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
    // A lost index is rebuilt, so the last commits need not reach the disk before the next write. The log
    // is cut back after each checkpoint rather than kept at its largest. A search reads the lists of its
    // words again and again while it ranks: a few megabytes of cache keep them in memory.
    for (const QString &setting :
         {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = NORMAL"),
          QStringLiteral("PRAGMA journal_size_limit = 1048576"),
          QStringLiteral("PRAGMA cache_size = -8192")}) {
        if (Status<> set = file->m_db->execute(setting); !set) {
            return set.error();
        }
    }
    if (Status<> created = file->createSchema(); !created) {
        return created.error();
    }
    // Reads every table once, so that a damaged file is found here rather than at the first search.
    Result<qint64> live = file->m_db->integerValue(QStringLiteral("SELECT count(*) FROM entries"));
    Result<qint64> rows =
        file->m_db->integerValue(QStringLiteral("SELECT count(*) FROM articleText_docsize"));
    if (!live || !rows) {
        return !live ? live.error() : rows.error();
    }
    file->m_live = live.value();
    file->m_leftBehind = rows.value() - live.value();
    return file;
}

Status<> SearchIndexFile::createSchema()
{
    return ArticleSchema::inTransaction(*m_db, [this]() -> Status<> {
        QStringList statements(std::begin(schema), std::end(schema));
        for (const TextTable &table : textTables) {
            statements << QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, tokenize = "
                                         "'brevora', content = '')")
                              .arg(table.name, table.columns);
        }
        for (const QString &statement : statements) {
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
    Result<SqliteStatement> entry = m_db->prepare(QStringLiteral("DELETE FROM entries WHERE url = ?1"));
    if (!entry) {
        return entry.error();
    }
    if (Status<> removed = entry.value().bind(1, url).run(); !removed) {
        return removed;
    }
    m_leftBehind += m_db->changes();
    m_live -= m_db->changes();
    return Done{};
}

Status<> SearchIndexFile::insert(const QString &url, const Article &article)
{
    // An article keeps its place among the others when it changes, which orders a search without words.
    Result<SqliteStatement> previous =
        m_db->prepare(QStringLiteral("DELETE FROM entries WHERE url = ?1 RETURNING position"));
    if (!previous) {
        return previous.error();
    }
    previous.value().bind(1, url);
    Result<bool> found = previous.value().step();
    if (!found) {
        return found.error();
    }
    std::optional<qint64> position;
    if (found.value()) {
        position = previous.value().integer(0);
        ++m_leftBehind;
    }
    if (Status<> done = previous.value().run(); !done) {
        return done;
    }
    if (!position) {
        ++m_live;
        Result<qint64> last =
            m_db->integerValue(QStringLiteral("SELECT coalesce(max(position), 0) + 1 FROM entries"));
        if (!last) {
            return last.error();
        }
        position = last.value();
    }
    const QStringList columns = SearchSnippet::columnsOf(url, article);
    Result<SqliteStatement> entry = m_db->prepare(
        QStringLiteral("INSERT INTO entries (url, position, host, category, subcategory, tags, favorite) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id"));
    if (!entry) {
        return entry.error();
    }
    entry.value()
        .bind(1, url)
        .bind(2, *position)
        .bind(3, columns.at(siteColumn))
        .bind(4, article.category.toLower())
        .bind(5, article.subcategory.toLower())
        .bind(6, tagField(article.tags))
        .bind(7, qint64(article.isFavorite ? 1 : 0));
    Result<bool> row = entry.value().step();
    if (!row) {
        return row.error();
    }
    const qint64 id = entry.value().integer(0);
    if (Status<> done = entry.value().run(); !done) {
        return done;
    }
    for (const TextTable &table : textTables) {
        QStringList values;
        for (qsizetype i = 0; i < table.places.size(); ++i) {
            values << QStringLiteral("?%1").arg(i + 2);
        }
        Result<SqliteStatement> text =
            m_db->prepare(QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (?1, %3)")
                              .arg(table.name, table.columns, values.join(QStringLiteral(", "))));
        if (!text) {
            return text.error();
        }
        text.value().bind(1, id);
        for (qsizetype i = 0; i < table.places.size(); ++i) {
            text.value().bind(int(i) + 2, columns.at(table.places.at(i)));
        }
        if (Status<> done = text.value().run(); !done) {
            return done;
        }
    }
    return Done{};
}

Status<> SearchIndexFile::apply(const QString &url, const std::optional<Article> &article)
{
    return ArticleSchema::inTransaction(
        *m_db, [&]() -> Status<> { return article ? insert(url, *article) : remove(url); });
}

bool SearchIndexFile::wantsRebuild() const
{
    return m_leftBehind > leftBehindAllowance + m_live / 4;
}

Result<std::unique_ptr<SearchIndexFile>> SearchIndexFile::build(const QString &path,
                                                                const QString &libraryPath, const GoOn &goOn)
{
    removeFiles(path);
    Result<std::unique_ptr<SearchIndexFile>> opened = openOnce(path);
    if (!opened) {
        return opened.error();
    }
    SearchIndexFile &file = *opened.value();
    // A file being built is never trusted (it carries no mark) and is started afresh by the next rebuild,
    // so it needs no journal, nor to wait for the disk.
    for (const QString &setting :
         {QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("PRAGMA synchronous = OFF")}) {
        if (Status<> set = file.m_db->execute(setting); !set) {
            return set.error();
        }
    }
    Result<SqliteStatement> attach = file.m_db->prepare(QStringLiteral("ATTACH DATABASE ?1 AS library"));
    if (!attach) {
        return attach.error();
    }
    if (Status<> attached = attach.value().bind(1, libraryPath).run(); !attached) {
        return attached.error();
    }
    Status<> filled = file.fill(goOn);
    std::ignore = file.m_db->execute(QStringLiteral("DETACH DATABASE library"));
    if (!filled) {
        return filled.error();
    }
    // One segment answers a search faster than the many a build leaves; the pages the merging freed are
    // given back to the disk.
    QStringList statements;
    for (const TextTable &table : textTables) {
        statements << QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(table.name);
    }
    statements << QStringLiteral("VACUUM") << QStringLiteral("PRAGMA journal_mode = WAL")
               << QStringLiteral("PRAGMA synchronous = NORMAL");
    for (const QString &statement : statements) {
        if (Status<> set = file.m_db->execute(statement); !set) {
            return set.error();
        }
    }
    return opened;
}

Status<> SearchIndexFile::fill(const GoOn &goOn)
{
    // The entries are written here, the texts go from the library to the index inside SQLite, never
    // converted. A row of the index is numbered like the article's row in the library.
    Result<SqliteStatement> read = m_db->prepare(
        QStringLiteral(
            "SELECT rowid, url, host, category, subcategory, tags, isFavorite FROM library.articles "
            "WHERE isDeleted = 0 AND rowid > ?1 ORDER BY rowid LIMIT %1")
            .arg(rebuildBatch));
    Result<SqliteStatement> entry = m_db->prepare(
        QStringLiteral("INSERT INTO entries (id, url, position, host, category, subcategory, tags, favorite) "
                       "VALUES (?1, ?2, ?1, ?3, ?4, ?5, ?6, ?7)"));
    std::vector<SqliteStatement> texts;
    for (const TextTable &table : textTables) {
        Result<SqliteStatement> text = m_db->prepare(
            QStringLiteral(
                "INSERT INTO %1 (rowid, %2) SELECT a.rowid, %3 FROM library.articles a JOIN entries e "
                "ON e.id = a.rowid WHERE a.rowid > ?1 AND a.rowid <= ?2 AND a.isDeleted = 0")
                .arg(table.name, table.columns, table.fields));
        if (!text) {
            return text.error();
        }
        texts.push_back(std::move(text).value());
    }
    if (!read || !entry) {
        return !read ? read.error() : entry.error();
    }
    qint64 after = -1;
    for (;;) {
        if (!goOn(m_live)) {
            return Error{QStringLiteral("the search index was left before it was complete")};
        }
        int count = 0;
        const qint64 first = after;
        // A batch at a time, each a transaction of its own, so that the library's writers never wait for
        // the whole build.
        const Status<> written = ArticleSchema::inTransaction(*m_db, [&]() -> Status<> {
            read.value().reset();
            read.value().bind(1, after);
            for (;;) {
                Result<bool> row = read.value().step();
                if (!row) {
                    return row.error();
                }
                if (!row.value()) {
                    break;
                }
                const SqliteStatement &r = read.value();
                after = r.integer(0);
                ++count;
                const QString url = r.text(1);
                const QString host = r.text(2).isEmpty() ? QUrl(url).host() : r.text(2);
                entry.value().reset();
                entry.value()
                    .bind(1, after)
                    .bind(2, url)
                    .bind(3, host.toLower())
                    .bind(4, r.text(3).toLower())
                    .bind(5, r.text(4).toLower())
                    .bind(6, tagField(splitTags(r.text(5))))
                    .bind(7, qint64(r.integer(6) != 0 ? 1 : 0));
                if (Status<> done = entry.value().run(); !done) {
                    return done;
                }
            }
            for (SqliteStatement &text : texts) {
                text.reset();
                if (Status<> done = text.bind(1, first).bind(2, after).run(); !done) {
                    return done;
                }
            }
            return Done{};
        });
        if (!written) {
            return written;
        }
        m_live += count;
        if (count < rebuildBatch) {
            return Done{};
        }
    }
}

Result<std::vector<SearchHit>> SearchIndexFile::search(const SearchQuery &query, int limit,
                                                       ArticleRows &library)
{
    return IndexSearch::run(*m_db, query, limit, library);
}

qint64 SearchIndexFile::fileSize() const
{
    const QString path = m_db->path();
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

} // namespace brevora
