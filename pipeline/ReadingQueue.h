#pragma once

#include "base/Result.h"
#include "library/ReadQueueStore.h"
#include "llm/ModelEndpoint.h"
#include "pipeline/QueueDecision.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

namespace brevora {

class APIKeyStore;
class ArticleCache;
class Settings;

// Reads every article of the library that waits to be read (ReadQueueRows), a few pages at once in the one
// web engine, keeping what it learns in the library file as it goes: an article read is done, one whose
// read failed waits for its next attempt or has failed for good (ReadRetryPolicy). A service that asks to
// be left alone holds the whole queue for as long as it asks; a service that refuses the key stops it. Until
// one read has had an answer from the service, one page is read alone, so a wrong key costs one request.
// Main thread; the library is only touched from the thread pool.
class ReadingQueue : public QObject
{
    Q_OBJECT

public:
    enum class End
    {
        finished, // nothing is left that may be read now or later in this run
        stopped,  // pause() or abandon() ended it
        refused,  // the service refused the key, or no request could be sent
        failed,   // the library could not be read or written
    };
    struct RunEnd
    {
        End end = End::finished;
        // Why it stopped or failed, as the user reads it; empty when it finished or was stopped.
        QString message;
    };

    // All three must outlive the queue.
    ReadingQueue(ArticleCache &store, const Settings &settings, APIKeyStore &keys, QObject *parent = nullptr);
    ~ReadingQueue() override;

    // Pages read at once; the settings' "readingJobs" unless set.
    void setJobs(int jobs) { m_jobs = std::max(1, jobs); }
    int jobs() const { return m_jobs; }
    // The random share of each backoff, in [0, 1); a uniform random number unless set.
    void setJitter(std::function<double()> jitter) { m_jitter = std::move(jitter); }

    // Runs until it ends (End). Articles read by nobody else, including those a killed program had
    // claimed, are claimed one at a time. Runs once at a time: a second call ends at once, stopped.
    QCoro::Task<RunEnd> run();
    bool isRunning() const { return m_running; }
    // No further article is claimed; reads under way end as usual, and then run() ends.
    void pause();
    // Ends the run now: the articles under way wait again as they were, and what their reads still do
    // counts for nothing here. Awaited before the program quits, so the library holds the release.
    QCoro::Task<Status<>> abandon();

    // Articles counted for this run (those waiting at its start, and those that came since), and those of
    // them done or failed for good.
    int total() const { return m_total; }
    // Counts again what waits (total), for a run that has not started or has ended.
    QCoro::Task<> recount();
    int finishedCount() const { return m_finished; }
    QStringList readingNow() const { return QStringList(m_reading.cbegin(), m_reading.cend()); }
    bool isReading(const QString &url) const { return m_reading.contains(url); }
    bool isReadElsewhere(const QString &url) const { return m_readElsewhere.contains(url); }

    // While an article is read by someone else in this program (the reader view), the queue passes it
    // over, so no page is read and summarized twice at once. Calls nest.
    void readElsewhere(const QString &url);
    void doneElsewhere(const QString &url);

signals:
    void articleStarted(const QString &url);
    void articleEnded(const QString &url, const brevora::QueueDecision &decision);
    void progressChanged();
    // Something changed that may give a waiting worker work, or end the run.
    void stateChanged();
    // readElsewhere or doneElsewhere changed what is read in this program.
    void readElsewhereChanged();

private:
    QCoro::Task<> work(int worker);
    // False when the run must end.
    QCoro::Task<bool> waitForWork(int worker);
    // The entry must outlive the call: GCC destroys a class argument of a coroutine twice when it is moved
    // in.
    QCoro::Task<> readOne(const QueueEntry &entry);
    // What writes the decision to the library, and what it changes in the run at once.
    std::function<Status<>()> recordingOf(const QueueEntry &entry, const QueueDecision &decision);
    QCoro::Task<> pauseFor(qint64 milliseconds);
    void endWith(End end, const QString &message);
    // Runs work on the thread pool for a coroutine to await, counted in m_poolWork.
    template <typename Work>
    auto onPool(Work work);

    ArticleCache *m_store;
    const Settings *m_settings;
    APIKeyStore *m_keys;
    ReadQueueStore m_queue;
    QString m_reader;
    int m_jobs;
    std::function<double()> m_jitter;

    bool m_running = false;
    bool m_stopping = false;
    bool m_abandoned = false;
    bool m_serviceAnswered = false;
    bool m_firstWorkerBusy = false;
    RunEnd m_end;
    Result<ModelEndpoint> m_endpoint = Error{};
    qint64 m_holdUntil = 0;
    QSet<QString> m_reading;
    QHash<QString, int> m_readElsewhere;
    int m_total = 0;
    int m_finished = 0;
    // Counts the changes that may give a napping worker something to do.
    quint64 m_changes = 0;
    // Work on the thread pool that still uses this queue and the library; the queue waits for it when it
    // goes, as the library may go right after it.
    std::atomic<int> m_poolWork = 0;
};

} // namespace brevora
