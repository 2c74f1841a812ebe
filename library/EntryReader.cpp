#include "library/EntryReader.h"

#include "base/ConsoleSink.h"
#include "library/LibraryIndex.h"
#include "library/SqliteConnection.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace brevora {

namespace {

// The groupings never need the page text or the summary, so their reads leave both long columns alone. Every
// column read here is in the listing index, which SQLite then reads instead of the rows; in the index's
// order, so the rows are put in insertion order afterwards (cheaper than SQLite's sort). The rows after a
// given one are few: there the unary plus keeps SQLite from walking the whole index instead of seeking.
const QString entriesStatement =
    QStringLiteral("SELECT rowid, \"url\", \"host\", \"title\", \"category\", \"subcategory\", \"tags\", "
                   "\"isFavorite\", \"modifiedDate\" FROM \"articles\" WHERE (\"isDeleted\" = 0)");
const QString entriesAfterStatement = QStringLiteral(
    "SELECT rowid, \"url\", \"host\", \"title\", \"category\", \"subcategory\", \"tags\", "
    "\"isFavorite\", \"modifiedDate\" FROM \"articles\" WHERE (+\"isDeleted\" = 0) AND (rowid > ?) "
    "ORDER BY rowid");
const QString entryStatement = QStringLiteral(
    "SELECT rowid, \"url\", \"host\", \"title\", \"category\", \"subcategory\", \"tags\", "
    "\"isFavorite\", \"modifiedDate\" FROM \"articles\" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0) "
    "LIMIT 1");

// The insertion time as the table stores it ("yyyy-MM-ddTHH:mm:ss.zzz", UTC), read without the general date
// parser, which would be the slowest step of reading a large library; any other form goes through it.
qint64 storedTimeMs(QByteArrayView text)
{
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype at = from; at < from + length; ++at) {
            const char digit = text[at];
            if (digit < '0' || digit > '9') {
                return -1;
            }
            value = value * 10 + (digit - '0');
        }
        return value;
    };
    if (text.size() == 23 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
        text[16] == ':' && text[19] == '.') {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
        if (date.isValid() && time.isValid()) {
            constexpr qint64 msPerDay = 86'400'000;
            const qint64 epochDay = QDate(1970, 1, 1).toJulianDay();
            return (date.toJulianDay() - epochDay) * msPerDay + time.msecsSinceStartOfDay();
        }
    }
    if (text.isEmpty()) {
        return 0;
    }
    QDateTime parsed = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return 0;
    }
    if (parsed.timeSpec() == Qt::LocalTime) {
        parsed.setTimeZone(QTimeZone::utc());
    }
    return parsed.toMSecsSinceEpoch();
}

} // namespace

EntryReader::EntryReader(SqliteConnection &db, LibraryIndex &index)
    : m_db(db), m_index(index), m_one(entryStatement)
{}

void EntryReader::reportUnfiled(const ArticleEntry &entry)
{
    if (entry.site.isEmpty()) {
        ConsoleSink::log(QStringLiteral("Invalid URL provided: ") + entry.url);
    }
}

Result<ArticleEntryRef> EntryReader::one(const QString &url)
{
    Result<SqliteStatement *> statement = m_one.on(m_db);
    if (!statement) {
        return statement.error();
    }
    SqliteStatement &row = *statement.value();
    row.bind(1, url);
    Result<bool> found = row.step();
    if (!found) {
        return found.error();
    }
    if (!found.value()) {
        return ArticleEntryRef{};
    }
    ArticleEntryRef entry = entryFrom(row);
    // Not left on its row between uses, which would keep a read open into the next commit.
    row.reset();
    return entry;
}

Result<std::vector<ArticleEntryRef>> EntryReader::all()
{
    Result<SqliteStatement> statement = m_db.prepare(entriesStatement);
    if (!statement) {
        return statement.error();
    }
    return readAll(statement.value(), Order::any);
}

Result<std::vector<ArticleEntryRef>> EntryReader::after(qint64 afterRowid)
{
    Result<SqliteStatement> statement = m_db.prepare(entriesAfterStatement);
    if (!statement) {
        return statement.error();
    }
    statement.value().bind(1, afterRowid);
    return readAll(statement.value(), Order::insertion);
}

Result<std::vector<ArticleEntryRef>> EntryReader::readAll(SqliteStatement &statement, Order order)
{
    std::vector<ArticleEntryRef> entries;
    for (;;) {
        Result<bool> row = statement.step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            break;
        }
        entries.push_back(entryFrom(statement));
    }
    if (order == Order::any) {
        std::sort(entries.begin(), entries.end(), [](const ArticleEntryRef &a, const ArticleEntryRef &b) {
            return a->position < b->position;
        });
    }
    for (const ArticleEntryRef &entry : entries) {
        reportUnfiled(*entry);
    }
    return entries;
}

ArticleEntryRef EntryReader::entryFrom(const SqliteStatement &row)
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
    entry->addedAt = storedTimeMs(row.utf8(8));
    return entry;
}

} // namespace brevora
