/*
 * Keeps a full-text index in step with a library by running every index operation as a job on one
 * worker thread, fed by a mutex-guarded queue. follow runs on the caller's thread and reads the
 * changed rows there. It then queues either a batch of changes or a full attach, which reopens the
 * index and rebuilds it unless the index carries the library's current mark. search,
 * waitUntilCurrent and indexSize go through runAndWait, so each runs after all earlier jobs.
 * Atomics carry stop requests and rebuild progress to other threads without taking the queue lock.
 */
#include "library/SearchIndexKeeper.h"

#include "base/ConsoleSink.h"
#include "library/ArticleRows.h"
#include "library/LibraryFile.h"
#include "library/LibraryStamp.h"
#include "library/SearchIndexFile.h"
#include "library/SearchQuery.h"

#include <QDir>

#include <future>
#include <tuple>
#include <utility>

namespace brevora {

namespace {

// What names the library's current state: its path and its stamp. Empty when the file cannot tell its state,
// so that the index is rebuilt rather than trusted.
QString markOf(const SqliteConnection &db)
{
    // Without a stamp the mark is empty, and an empty mark never matches, so attach always
    // rebuilds; otherwise any change to the path or to one of the stamp fields gives a different
    // mark.
    const std::optional<LibraryStamp> stamp = currentStamp(db);
    if (!stamp) {
        return QString();
    }
    return QStringLiteral("%1\n%2 %3 %4 %5 %6")
        .arg(db.path())
        .arg(stamp->changeCounter)
        .arg(stamp->size)
        .arg(stamp->modifiedNanoseconds)
        .arg(stamp->inode)
        .arg(stamp->device);
}

} // namespace

SearchIndexKeeper::SearchIndexKeeper() = default;

SearchIndexKeeper::~SearchIndexKeeper()
{
    // A keeper that was never started has no thread and nothing to stop.
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_queueLock);
        m_stopping = true;
    }
    // The atomic flag reaches a rebuild already running, whose goOn checks it between batches;
    // m_stopping only wakes the idle wait.
    m_stopRequested = true;
    m_wake.notify_all();
    m_thread.join();
}

void SearchIndexKeeper::start(const QString &folder)
{
    // Starting is done once; with an empty folder the keeper stays idle and isKept stays false.
    if (m_thread.joinable() || folder.isEmpty()) {
        return;
    }
    m_folder = folder;
    m_thread = std::thread([this] { run(); });
}

void SearchIndexKeeper::post(Job job)
{
    {
        std::lock_guard lock(m_queueLock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SearchIndexKeeper::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_queueLock);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping is checked before the queue, so jobs still queued at destruction are
            // dropped, not run.
            if (m_stopping) {
                break;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    // Its connections belong to this thread.
    m_index.reset();
    m_rows.reset();
    m_library.reset();
}

void SearchIndexKeeper::runAndWait(const Job &job)
{
    if (!m_thread.joinable()) {
        return;
    }
    // The promise is shared so the posted copy of the job keeps it alive; without a thread the job
    // is never run and this returns at once.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([job, done] {
        job();
        done->set_value();
    });
    finished.wait();
}

void SearchIndexKeeper::follow(LibraryFile &file, const QStringList &addresses)
{
    SqliteConnection *db = file.connection();
    if (!m_thread.joinable() || db == nullptr) {
        return;
    }
    const Result<qint64> version = db->integerValue(QStringLiteral("PRAGMA data_version"));
    // A failed read of data_version counts as a change. The first follow also counts, since
    // m_dataVersion starts at -1 and SQLite reports a different value, say 1.
    const bool changedByOthers =
        m_generation != file.generation() || !version || version.value() != m_dataVersion;
    m_generation = file.generation();
    m_dataVersion = version.valueOr(-1);
    const QString mark = markOf(*db);
    if (changedByOthers) {
        // Counted before posting, so progress reports mayRebuild from this moment until the attach
        // has run.
        ++m_attachesQueued;
        post([this, path = db->path(), mark] {
            attach(path, mark);
            --m_attachesQueued;
        });
        return;
    }
    if (addresses.isEmpty()) {
        return;
    }
    std::vector<Change> changes;
    ArticleRows rows(*db);
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString &address = addresses.at(i);
        // Skips repeated addresses: in ["a", "b", "a"] the third has indexOf 0, not 2, and is
        // dropped.
        if (addresses.indexOf(address) != i) {
            continue;
        }
        // Rows are read here, under the library lock, so the worker writes the state as of this
        // write rather than a later one.
        Result<std::optional<Article>> row = rows.liveRow(address);
        if (!row) {
            // The rows cannot be read now: the index is read again from the library as a whole.
            ++m_attachesQueued;
            post([this, path = db->path()] {
                attach(path, QString());
                --m_attachesQueued;
            });
            return;
        }
        changes.push_back({address, std::move(row).value()});
    }
    // The mark is taken now, so it names the state these changes bring the index to.
    post([this, changes = std::move(changes), mark] { applyChanges(changes, mark); });
}

void SearchIndexKeeper::attach(const QString &libraryPath, const QString &mark)
{
    // The library may be another file now, even at the same path.
    m_rows.reset();
    m_library.reset();
    // The index file is reopened only when none is open or the library path changed.
    if (!m_index || libraryPath != m_libraryPath) {
        m_index.reset();
        m_libraryPath = libraryPath;
        if (!QDir().mkpath(m_folder)) {
            report(Error{QStringLiteral("the folder %1 cannot be made").arg(m_folder)});
            return;
        }
        Result<std::unique_ptr<SearchIndexFile>> opened =
            SearchIndexFile::open(SearchIndexFile::pathFor(m_folder, libraryPath));
        if (!opened) {
            report(opened.error());
            return;
        }
        m_index = std::move(opened).value();
    }
    if (mark.isEmpty() || m_index->currentMark() != mark) {
        rebuild(libraryPath);
    }
}

void SearchIndexKeeper::rebuild(const QString &libraryPath)
{
    // Released first because build starts the file at the same path afresh.
    m_index.reset();
    Result<std::shared_ptr<SqliteConnection>> library = SqliteConnection::open(libraryPath);
    if (!library) {
        report(library.error());
        return;
    }
    // The state the rebuild starts from: writes made after it reach the index as changes, queued behind it.
    QString mark;
    // The mark is read inside a transaction; if BEGIN fails the mark stays empty and the next
    // attach rebuilds again.
    if (library.value()->execute(QStringLiteral("BEGIN"))) {
        mark = markOf(*library.value());
        std::ignore = library.value()->execute(QStringLiteral("COMMIT"));
    }
    m_rebuildDone = 0;
    // Only the total for progress; a failed count shows as 0.
    m_rebuildTotal = library.value()
                         ->integerValue(QStringLiteral("SELECT count(*) FROM articles WHERE isDeleted = 0"))
                         .valueOr(0);
    m_rebuilding = true;
    Result<std::unique_ptr<SearchIndexFile>> built = SearchIndexFile::build(
        SearchIndexFile::pathFor(m_folder, libraryPath), libraryPath, [this](qint64 done) {
            m_rebuildDone = done;
            // Once shutdown is asked for, build stops with an error, which report then keeps
            // quiet.
            return !m_stopRequested.load();
        });
    m_rebuilding = false;
    if (!built) {
        report(built.error());
        return;
    }
    m_index = std::move(built).value();
    // The mark is written only after a complete build, so a stopped or failed build leaves no
    // matching mark behind.
    if (Status<> marked = m_index->markCurrent(mark); !marked) {
        report(marked.error());
    }
}

void SearchIndexKeeper::applyChanges(const std::vector<Change> &changes, const QString &mark)
{
    if (!m_index) {
        return;
    }
    for (const Change &change : changes) {
        if (Status<> applied = m_index->apply(change.url, change.article); !applied) {
            report(applied.error());
            // The index no longer matches: the next start rebuilds it.
            std::ignore = m_index->markCurrent(QString());
            return;
        }
    }
    if (Status<> marked = m_index->markCurrent(mark); !marked) {
        report(marked.error());
    }
    // Checked after the mark is written; a rebuild then takes a fresh mark of its own.
    if (m_index->wantsRebuild()) {
        rebuild(m_libraryPath);
    }
}

void SearchIndexKeeper::report(const Error &error)
{
    // Only the first error is logged, and none during shutdown; std::exchange sets the flag as it
    // reads it.
    if (m_stopRequested || std::exchange(m_reported, true)) {
        return;
    }
    ConsoleSink::log(QStringLiteral("The search index is not kept: ") + error.description);
}

Result<std::vector<SearchHit>> SearchIndexKeeper::search(const QString &typed, int limit)
{
    if (!m_thread.joinable()) {
        return Error{QStringLiteral("no search index is kept for this library")};
    }
    // Filled by the job on the worker; capturing by reference holds because runAndWait blocks
    // until the job has run.
    std::optional<Result<std::vector<SearchHit>>> found;
    const SearchQuery query = SearchQuery::parse(typed);
    runAndWait([&] {
        if (!m_index) {
            found = Error{QStringLiteral("the search index cannot be used")};
            return;
        }
        // The connection for titles and snippets is opened on first use and again whenever the
        // library path has changed.
        if (!m_library || m_library->path() != m_libraryPath) {
            m_rows.reset();
            Result<std::shared_ptr<SqliteConnection>> library = SqliteConnection::open(m_libraryPath);
            if (!library) {
                found = library.error();
                return;
            }
            m_library = std::move(library).value();
            m_rows = std::make_unique<ArticleRows>(*m_library);
        }
        found = m_index->search(query, limit, *m_rows);
        if (!*found) {
            // An index that cannot answer is started afresh from the library, for the searches after this
            // one.
            report(found->error());
            m_index.reset();
            // The empty mark forces a rebuild, and since this runs inside the job, the failing
            // search returns only once that rebuild ends.
            attach(m_libraryPath, QString());
        }
    });
    return std::move(*found);
}

void SearchIndexKeeper::waitUntilCurrent()
{
    runAndWait([] {});
}

SearchIndexKeeper::Progress SearchIndexKeeper::progress() const
{
    // mayRebuild is true while a rebuild runs or any attach is still queued.
    return {m_rebuilding.load(), m_rebuilding.load() || m_attachesQueued.load() > 0, m_rebuildDone.load(),
            m_rebuildTotal.load()};
}

qint64 SearchIndexKeeper::indexSize()
{
    qint64 size = 0;
    // Read on the worker, so the size reflects every job queued before.
    runAndWait([&] { size = m_index ? m_index->fileSize() : 0; });
    return size;
}

} // namespace brevora
