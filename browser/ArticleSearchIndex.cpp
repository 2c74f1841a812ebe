/*
 * Keeps lowercased UTF-8 copies of each article's title and summary, keyed by entry position, and
 * matches substrings against them with memmem. Texts are added through store or storeFolded,
 * pruned with retainOnly and looked up with textsFor. readFoldedSummaries fills summaries in bulk
 * from the database, a page of rowids at a time.
 */
#include "browser/ArticleSearchIndex.h"

#include "library/SqliteConnection.h"

#include <QSet>

#include <cstring>

namespace brevora {

namespace {

// Rows per query page; a page shorter than this ends the read.
constexpr qint64 rowsPerRead = 2000;

const QString summariesStatement =
    QStringLiteral("SELECT rowid, \"summary\" FROM \"articles\" WHERE (\"isDeleted\" = 0) AND (rowid > ?) "
                   "ORDER BY rowid LIMIT ?");

} // namespace

QByteArray ArticleSearchIndex::folded(const QString &text)
{
    return text.toLower().toUtf8();
}

bool ArticleSearchIndex::contains(QByteArrayView foldedText, QByteArrayView foldedQuery)
{
    // An empty query matches every text.
    if (foldedQuery.isEmpty()) {
        return true;
    }
    return memmem(foldedText.data(), size_t(foldedText.size()), foldedQuery.data(),
                  size_t(foldedQuery.size())) != nullptr;
}

const ArticleSearchIndex::Texts *ArticleSearchIndex::textsFor(const ArticleEntry &entry) const
{
    const auto found = m_texts.find(entry.position);
    // A slot at the same position that holds a different entry object counts as absent, so stale
    // texts are never answered.
    if (found == m_texts.end() || found->second.entry.get() != &entry) {
        return nullptr;
    }
    return &found->second;
}

void ArticleSearchIndex::store(const ArticleEntryRef &entry, const QString &summary)
{
    storeFolded(entry, folded(summary));
}

void ArticleSearchIndex::storeFolded(const ArticleEntryRef &entry, QByteArray foldedSummary)
{
    // The title is folded here from the entry itself. A later store at the same position replaces
    // both texts.
    m_texts[entry->position] = Texts{entry, folded(entry->title), std::move(foldedSummary)};
}

void ArticleSearchIndex::retainOnly(const std::vector<ArticleEntryRef> &live)
{
    QSet<qint64> positions;
    positions.reserve(qsizetype(live.size()));
    for (const ArticleEntryRef &entry : live) {
        positions.insert(entry->position);
    }
    std::erase_if(m_texts, [&](const auto &item) { return !positions.contains(item.first); });
}

Result<std::unordered_map<qint64, QByteArray>>
ArticleSearchIndex::readFoldedSummaries(const QString &databasePath)
{
    Result<std::shared_ptr<SqliteConnection>> db = SqliteConnection::open(databasePath);
    if (!db) {
        return db.error();
    }
    std::unordered_map<qint64, QByteArray> summaries;
    qint64 after = 0;
    for (;;) {
        // Each page prepares the statement anew and binds the last rowid seen as its lower bound.
        // With 4000 live rows the pages hold 2000, 2000 and then 0 rows; the short last page ends
        // the loop.
        Result<SqliteStatement> statement = db.value()->prepare(summariesStatement);
        if (!statement) {
            return statement.error();
        }
        statement.value().bind(1, after).bind(2, rowsPerRead);
        qint64 rows = 0;
        for (;;) {
            Result<bool> row = statement.value().step();
            if (!row) {
                return row.error();
            }
            if (!row.value()) {
                break;
            }
            ++rows;
            // Rows come in rowid order, so the last one read becomes the next page's lower bound.
            after = statement.value().integer(0);
            summaries[after] = folded(QString::fromUtf8(statement.value().utf8(1)));
        }
        if (rows < rowsPerRead) {
            return summaries;
        }
    }
}

} // namespace brevora
