#pragma once

#include "base/Result.h"
#include "library/Article.h"
#include "library/SearchHit.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brevora {

class ArticleRows;
class LibraryFile;
class SqliteConnection;
class SearchIndexFile;

// Keeps the full-text index of the library in step with it, on a thread of its own: the store tells it after
// each write which addresses changed and hands over their rows, and the thread writes them to the index. When
// the library may have changed without it (another file adopted, another connection wrote), or the index does
// not carry the mark of the library's current state (missing, damaged, stale, of another library), the thread
// rebuilds the index from the library. Searches run on the same thread, after everything handed over before.
//
// Locking: start and follow are called with the library lock held, and take only the keeper's own queue lock.
class SearchIndexKeeper
{
public:
    SearchIndexKeeper();
    ~SearchIndexKeeper();
    SearchIndexKeeper(const SearchIndexKeeper &) = delete;
    SearchIndexKeeper &operator=(const SearchIndexKeeper &) = delete;

    // Starts keeping the index in folder; without this the keeper does nothing.
    void start(const QString &folder);
    bool isKept() const { return m_thread.joinable(); }
    // After writes to these addresses, or (with none) when the library may have been changed by others.
    void follow(LibraryFile &file, const QStringList &addresses);

    // The live articles matching the typed query, best first; waits for everything handed over before.
    Result<std::vector<SearchHit>> search(const QString &typed, int limit);
    // Returns once everything handed over before is in the index.
    void waitUntilCurrent();
    // The size of the index file, once current; 0 without one.
    qint64 indexSize();
    // How far a rebuild has come: articles indexed of those to index. Any thread, without waiting.
    struct Progress
    {
        bool rebuilding = false;
        // A rebuild runs or may be about to: a search now would wait for it.
        bool mayRebuild = false;
        qint64 done = 0;
        qint64 total = 0;
    };
    Progress progress() const;

private:
    using Job = std::function<void()>;
    struct Change
    {
        QString url;
        std::optional<Article> article;
    };

    void post(Job job);
    // Runs the job on the thread and waits for it.
    void runAndWait(const Job &job);
    void run();
    // On the thread: opens the index of the library at path and rebuilds it unless it carries the mark.
    void attach(const QString &libraryPath, const QString &mark);
    void rebuild(const QString &libraryPath);
    void applyChanges(const std::vector<Change> &changes, const QString &mark);
    void report(const Error &error);

    QString m_folder;
    // Read and written with the library lock held: the state of the library the last follow saw.
    quint64 m_generation = 0;
    qint64 m_dataVersion = -1;

    std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_rebuilding = false;
    std::atomic<int> m_attachesQueued = 0;
    std::atomic<qint64> m_rebuildDone = 0;
    std::atomic<qint64> m_rebuildTotal = 0;

    // The thread's own.
    QString m_libraryPath;
    std::unique_ptr<SearchIndexFile> m_index;
    // The library as searches read titles and snippets from it.
    std::shared_ptr<SqliteConnection> m_library;
    std::unique_ptr<ArticleRows> m_rows;
    bool m_reported = false;

    std::thread m_thread;
};

} // namespace brevora
