#include "library/EntryReader.h"

#include "base/ConsoleSink.h"
#include "library/LibraryIndex.h"
#include "library/SqliteConnection.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <utility>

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
        const std::chrono::year_month_day date{std::chrono::year(number(0, 4)),
                                               std::chrono::month(unsigned(number(5, 2))),
                                               std::chrono::day(unsigned(number(8, 2)))};
        const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
        // A year that is not all digits (-1) or is 0, which the calendar has not, is left to the general
        // reader.
        if (number(0, 4) > 0 && date.ok() && time.isValid()) {
            constexpr qint64 msPerDay = 86'400'000;
            return qint64(std::chrono::sys_days(date).time_since_epoch().count()) * msPerDay +
                   time.msecsSinceStartOfDay();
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

// Sorts by position through a compact copy of the positions: sorting the entries themselves would read
// each one's position from its own allocation at every comparison.
void putInInsertionOrder(std::vector<ArticleEntryRef> &entries)
{
    std::vector<std::pair<qint64, size_t>> places;
    places.reserve(entries.size());
    for (size_t at = 0; at < entries.size(); ++at) {
        places.emplace_back(entries[at]->position, at);
    }
    std::sort(places.begin(), places.end());
    std::vector<ArticleEntryRef> sorted;
    sorted.reserve(entries.size());
    for (const auto &[position, at] : places) {
        sorted.push_back(std::move(entries[at]));
    }
    entries = std::move(sorted);
}

} // namespace

void EntryReader::reportUnfiled(const ArticleEntry &entry)
{
    if (entry.site.isEmpty()) {
        ConsoleSink::log(QStringLiteral("Invalid URL provided: ") + entry.url);
    }
}

Result<ArticleEntryRef> EntryReader::one(const QString &url)
{
    Result<SqliteStatement> statement = m_db.prepare(entryStatement);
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
    {
        const SqliteConnection::HeldLock held(m_db);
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
    }
    if (order == Order::any) {
        putInInsertionOrder(entries);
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
