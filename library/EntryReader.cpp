#include "library/EntryReader.h"

#include "base/ConsoleSink.h"
#include "library/LibraryIndex.h"
#include "library/SqliteConnection.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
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

// The columns of one row, in the order the statements select them.
struct RowFields
{
    qint64 position = 0;
    QByteArrayView texts[7]; // url, host, title, category, subcategory, tags, modifiedDate
    bool isFavorite = false;
};

RowFields fieldsOf(const SqliteStatement &row)
{
    return {row.integer(0),
            {row.utf8(1), row.utf8(2), row.utf8(3), row.utf8(4), row.utf8(5), row.utf8(6), row.utf8(8)},
            row.integer(7) != 0};
}

ArticleEntryRef entryFrom(const RowFields &row, LibraryIndex &index)
{
    auto entry = std::make_shared<ArticleEntry>();
    entry->position = row.position;
    const QByteArrayView url = row.texts[0];
    entry->url = QString::fromUtf8(url);
    entry->site = index.siteOf(url);
    NameTable &names = index.names();
    entry->host = names.intern(row.texts[1]);
    entry->title = QString::fromUtf8(row.texts[2]);
    entry->category = names.intern(row.texts[3]);
    entry->subcategory = names.intern(row.texts[4]);
    entry->tags = names.internList(row.texts[5]);
    entry->isFavorite = row.isFavorite;
    entry->addedAt = storedTimeMs(row.texts[6]);
    return entry;
}

// Rows copied out of SQLite, so that another thread can make entries of them while the next rows are read.
class RowBatch
{
public:
    static constexpr size_t fullSize = 2048;

    void add(const RowFields &fields)
    {
        Row row{fields.position, fields.isFavorite, {}};
        for (size_t text = 0; text < std::size(fields.texts); ++text) {
            row.starts[text] = m_text.size();
            m_text.append(fields.texts[text]);
        }
        row.starts[std::size(fields.texts)] = m_text.size();
        m_rows.push_back(row);
    }

    size_t size() const { return m_rows.size(); }

    // Views into the batch, valid while it is neither changed nor gone.
    RowFields at(size_t index) const
    {
        const Row &row = m_rows[index];
        RowFields fields{row.position, {}, row.isFavorite};
        for (size_t text = 0; text < std::size(fields.texts); ++text) {
            fields.texts[text] =
                QByteArrayView(m_text).sliced(row.starts[text], row.starts[text + 1] - row.starts[text]);
        }
        return fields;
    }

private:
    struct Row
    {
        qint64 position;
        bool isFavorite;
        qsizetype starts[std::size(RowFields{}.texts) + 1];
    };

    QByteArray m_text;
    std::vector<Row> m_rows;
};

// Makes entries of row batches, in the order they are put, on a thread of its own. Holds a few batches at
// most: put waits while the thread catches up.
class BatchMaker
{
public:
    explicit BatchMaker(std::function<void(const RowBatch &)> make)
        : m_make(std::move(make)), m_thread([this] { run(); })
    {}
    BatchMaker(const BatchMaker &) = delete;
    BatchMaker &operator=(const BatchMaker &) = delete;
    ~BatchMaker() { finish(); }

    void put(RowBatch batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < 4; });
        m_waiting.push_back(std::move(batch));
        m_changed.notify_all();
    }

    // Returns once every batch put is made.
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    void run()
    {
        for (;;) {
            RowBatch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_closed || !m_waiting.empty(); });
                if (m_waiting.empty()) {
                    return;
                }
                batch = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            m_changed.notify_all();
            m_make(batch);
        }
    }

    std::function<void(const RowBatch &)> m_make;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<RowBatch> m_waiting;
    bool m_closed = false;
    // Last: the thread starts once everything it uses is there.
    std::thread m_thread;
};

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
    Result<std::optional<ArticleEntryRef>> entry = m_one.firstRow(
        m_db, url, [this](const SqliteStatement &row) { return entryFrom(fieldsOf(row), m_index); });
    if (!entry) {
        return entry.error();
    }
    return entry.value().value_or(ArticleEntryRef{});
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
    const auto makeEntries = [this, &entries](const RowBatch &rows) {
        for (size_t row = 0; row < rows.size(); ++row) {
            entries.push_back(entryFrom(rows.at(row), m_index));
        }
    };
    // Once the rows fill a batch, another thread makes the entries while this one reads the next rows.
    std::optional<BatchMaker> maker;
    RowBatch batch;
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
            batch.add(fieldsOf(statement));
            if (batch.size() == RowBatch::fullSize) {
                if (!maker) {
                    maker.emplace(makeEntries);
                }
                maker->put(std::exchange(batch, RowBatch()));
            }
        }
    }
    if (maker) {
        maker->put(std::move(batch));
        maker->finish();
    } else {
        makeEntries(batch);
    }
    if (order == Order::any) {
        putInInsertionOrder(entries);
    }
    for (const ArticleEntryRef &entry : entries) {
        reportUnfiled(*entry);
    }
    return entries;
}

} // namespace brevora
