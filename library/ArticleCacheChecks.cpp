// The reads of ArticleCache that answer their errors, and the check that a save would be written.
#include "library/ArticleCache.h"

namespace brevora {

namespace {

// Reads columns 0 to 8 in the order liveRow takes them. A row marked isDeleted = 1 is never found,
// so an address whose row is only soft-deleted reads as absent.
const QString findStatement = QStringLiteral(
    "SELECT \"url\", \"host\", \"title\", \"article\", \"summary\", \"category\", \"subcategory\", \"tags\", "
    "\"isFavorite\" FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0) LIMIT 1");
// Only live addresses, in rowid order, which follows the order the rows were inserted.
const QString keysStatement =
    QStringLiteral("SELECT \"url\" FROM \"articles\" WHERE (\"isDeleted\" = 0) ORDER BY rowid");
// A deleted row under an address no link can have: a save's insert, with nothing any reader would see.
const QString writeCheckStatement = QStringLiteral(
    "INSERT OR REPLACE INTO \"articles\" (\"url\", \"host\", \"title\", \"article\", \"summary\", "
    "\"category\", \"subcategory\", \"tags\", \"isDeleted\", \"isFavorite\") "
    "VALUES ('brevora:write-check', '', '', '', '', '', '', '', 1, 0)");

} // namespace

// Every entry point returns this when m_db is null, with m_unavailableReason appended to the fixed
// text.
Error ArticleCache::unavailable() const
{
    return Error{QStringLiteral("the library cannot be opened: ") + m_unavailableReason};
}

Result<QStringList> ArticleCache::readArticleKeys()
{
    // Held for the whole read, so no other thread uses m_db until the statement is done.
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        return unavailable();
    }
    // liveKeys returns SQLite's own error; here it gains the library path before going to the
    // caller.
    Result<QStringList> keys = liveKeys();
    if (!keys) {
        return Error{
            QStringLiteral("the library %1 cannot be read: %2").arg(m_db->path(), keys.error().description)};
    }
    return keys;
}

Result<std::optional<Article>> ArticleCache::readArticle(const QString &url)
{
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        return unavailable();
    }
    // A missing or deleted row is a success holding an empty optional; only a failing prepare or
    // step reaches the error branch.
    Result<std::optional<Article>> found = liveRow(url);
    if (!found) {
        return Error{
            QStringLiteral("the library %1 cannot be read: %2").arg(m_db->path(), found.error().description)};
    }
    return found;
}

Status<> ArticleCache::checkWritable()
{
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        return unavailable();
    }
    // A refusal from writeRefusal is returned as it is, before any transaction is begun on the
    // file.
    if (const std::optional<QString> refusal = writeRefusal()) {
        return Error{*refusal};
    }
    // The insert takes the write lock, writes the rollback journal and walks the table, as a save does.
    Status<> written = m_db->execute(QStringLiteral("BEGIN IMMEDIATE"));
    // The insert runs only after BEGIN IMMEDIATE succeeded, and ROLLBACK always follows it, so the
    // check row is never kept; the rollback's own status is ignored.
    if (written) {
        written = m_db->execute(writeCheckStatement);
        m_db->execute(QStringLiteral("ROLLBACK"));
    }
    // written now holds either BEGIN's failure or the insert's failure, and either one is reported
    // with the library path.
    if (!written) {
        return Error{QStringLiteral("the library %1 cannot be written: %2")
                         .arg(m_db->path(), written.error().description)};
    }
    return Done{};
}

Result<QStringList> ArticleCache::liveKeys()
{
    Result<SqliteStatement> statement = m_db->prepare(keysStatement);
    if (!statement) {
        return statement.error();
    }
    QStringList keys;
    for (;;) {
        // step gives true while a row is ready and false once the result set is exhausted; an
        // empty table returns an empty list.
        Result<bool> row = statement.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            return keys;
        }
        keys.append(statement.value().text(0));
    }
}

Result<std::optional<Article>> ArticleCache::liveRow(const QString &url)
{
    Result<SqliteStatement> statement = m_db->prepare(findStatement);
    if (!statement) {
        return statement.error();
    }
    // A reference into the Result, so the bind, the step and the column reads all act on the one
    // prepared statement.
    SqliteStatement &row = statement.value();
    row.bind(1, url);
    Result<bool> found = row.step();
    if (!found) {
        return found.error();
    }
    if (!found.value()) {
        return std::optional<Article>();
    }
    Article article;
    article.url = row.text(0);
    article.host = row.text(1);
    article.title = row.text(2);
    article.article = row.text(3);
    article.summary = row.text(4);
    article.category = row.text(5);
    article.subcategory = row.text(6);
    article.tags = splitTags(row.text(7));
    // Any nonzero stored value counts as a favourite.
    article.isFavorite = row.integer(8) != 0;
    return std::optional<Article>(std::move(article));
}

} // namespace brevora
