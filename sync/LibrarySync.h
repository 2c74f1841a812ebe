#pragma once

#include "base/Result.h"
#include "library/DeferredTask.h"
#include "sync/ChangeRecorder.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace brevora {

class ArticleCache;
namespace platform {
class SyncContainer;
}

// One library on several machines through a sync engine's folder. The library stays this machine's own
// file; each machine writes only its own change log in the container (ChangeLogFolder) and merges the
// others' (ChangeMerge). A pass merges what the others wrote, an earlier build's library left in the
// container, and writes this machine's changes since the last pass; it runs at start, when the container's
// change logs change (watched, after a quiet second), after writes here, and when the user chooses a sync
// folder (which carries the whole library into it). Passes run on a thread of their own, one at a time.
class LibrarySync : public QObject
{
    Q_OBJECT

public:
    // This machine's part, ready to note writes: its id and the sync state beside the library (attached to
    // the store's connection). Off the GUI thread: it runs SQLite.
    static Result<std::unique_ptr<ChangeRecorder>> prepare(ArticleCache &store,
                                                           const QString &documentsFolder);

    // Follows store's writes from now on with what prepare made (an error: the library is not shared, and
    // says why once). The store and the container must outlive this object, which belongs to the thread
    // that makes it (the main thread, for the watch).
    LibrarySync(ArticleCache &store, platform::SyncContainer *container,
                Result<std::unique_ptr<ChangeRecorder>> prepared, QObject *parent = nullptr);
    ~LibrarySync() override;

    // Runs a pass now on the calling thread; the error says what failed.
    Status<> syncNow();
    // Asks for a pass after quiet, on the sync thread.
    void requestSync(std::chrono::milliseconds quiet);

signals:
    // A pass merged changes from elsewhere into the library. Main thread.
    void merged(qsizetype articles);

private:
    // With m_passLock held.
    Status<> pass();
    std::optional<QString> container() const;
    Status<> carryInto(const QString &container);
    Result<qsizetype> mergeLegacy(const QString &container);
    Result<qsizetype> mergeOthers(const QString &container);
    Result<qsizetype> mergeBatch(QList<ChangeRecord> &&records, bool resend);
    Status<> sendChanges(const QString &container);
    Status<> writeSegment(const QString &container, bool snapshot);
    // Main thread.
    void watch();

    ArticleCache &m_store;
    platform::SyncContainer *m_container;
    std::unique_ptr<ChangeRecorder> m_recorder;
    // Why this machine cannot take part; none when it can.
    std::optional<QString> m_unusable;
    std::mutex m_passLock;
    QFileSystemWatcher m_watcher;
    // Last, so that a pass still waiting runs while everything it uses is there.
    std::unique_ptr<DeferredTask> m_task;
};

} // namespace brevora
