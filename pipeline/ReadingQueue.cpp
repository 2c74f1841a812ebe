/*
 * Drives a run of the reading queue. run() releases claims left by programs that are gone, works
 * out one model endpoint for the whole run, counts what waits, then starts m_jobs worker
 * coroutines that each loop on waitForWork until the run stops or nothing can become ready. A
 * worker claims an entry; readOne reads it through a fresh ReaderService with the shared endpoint,
 * and recordingOf turns the ReadRetryPolicy decision into a library write plus changes to run
 * state. Every library call goes through onPool, counted in m_poolWork so the destructor can wait
 * for it. Napping workers watch m_changes, which endWith, doneElsewhere and every finished read
 * bump.
 */
#include "pipeline/ReadingQueue.h"

#include "base/TextBinding.h"
#include "library/Article.h"
#include "pipeline/ReaderIdentity.h"
#include "pipeline/ReaderService.h"
#include "settings/Settings.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <type_traits>

namespace brevora {

namespace {

// The longest a worker sleeps before it looks at the queue again, whatever it waits for.
constexpr qint64 longestNap = 1000;
// How soon a napping worker notices a change.
constexpr qint64 napStep = 20;

// Wall-clock milliseconds; m_holdUntil, decision.notBefore and the store's next ready time are all
// compared against it, so they share this scale.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// GCC destroys a temporary with a destructor twice when it is part of a co_await expression, so the work
// must capture only pointers and plain values: the awaiting frame keeps what they point to.
template <typename Work>
auto ReadingQueue::onPool(Work work)
{
    // A lambda capturing a QString or QStringList by value fails here, which is why callers pass
    // the address of a local that lives in their own frame.
    static_assert(std::is_trivially_destructible_v<Work>, "capture pointers into the awaiting frame");
    // Counted before the task is queued, so the destructor also waits for work that has not
    // started yet.
    m_poolWork.fetch_add(1);
    return QtConcurrent::run([this, work] {
        // The count drops even if work() throws, and notify_all wakes the destructor's wait.
        struct Finished
        {
            std::atomic<int> &count;
            ~Finished()
            {
                count.fetch_sub(1);
                count.notify_all();
            }
        } finished{m_poolWork};
        return work();
    });
}

ReadingQueue::ReadingQueue(ArticleCache &store, const Settings &settings, APIKeyStore &keys, QObject *parent)
    : QObject(parent), m_store(&store), m_settings(&settings), m_keys(&keys), m_queue(store),
      m_reader(ReaderIdentity::current()), m_jobs(settings.readingJobs()),
      m_jitter([] { return QRandomGenerator::global()->generateDouble(); })
{}

ReadingQueue::~ReadingQueue()
{
    // wait(running) returns once the value differs from running, which may still be non-zero: at 2
    // it wakes on 1, and the loop then waits on 1.
    for (int running = m_poolWork.load(); running != 0; running = m_poolWork.load()) {
        m_poolWork.wait(running);
    }
}

void ReadingQueue::endWith(End end, const QString &message)
{
    // The first end wins: a library failure after pause() still reports stopped.
    if (!m_stopping) {
        m_end = RunEnd{end, message};
    }
    m_stopping = true;
    // Wakes napping workers so they see m_stopping at once instead of after their nap.
    ++m_changes;
    emit stateChanged();
}

void ReadingQueue::pause()
{
    endWith(End::stopped, {});
}

QCoro::Task<Status<>> ReadingQueue::abandon()
{
    endWith(End::stopped, {});
    // Makes readOne drop what reads still under way return, so their decisions are never written
    // over the release below.
    m_abandoned = true;
    const QStringList urls = readingNow();
    // The release stops at the first failing url; urls after it stay claimed by this reader.
    const QStringList *const releasing = &urls;
    Status<> released = co_await onPool([this, releasing]() -> Status<> {
        for (const QString &url : *releasing) {
            if (Status<> done = m_queue.release(url, m_reader); !done) {
                return done;
            }
        }
        return Done{};
    });
    co_return released;
}

QCoro::Task<ReadingQueue::RunEnd> ReadingQueue::run()
{
    // A second call changes no state of the run already going.
    if (m_running) {
        co_return RunEnd{End::stopped, {}};
    }
    QPointer<ReadingQueue> self(this);
    m_running = true;
    m_stopping = false;
    m_abandoned = false;
    m_serviceAnswered = false;
    m_end = RunEnd{};
    m_total = 0;
    m_finished = 0;
    m_holdUntil = 0;
    // Holds every worker but the first until the service answers or worker 0 ends.
    m_firstWorkerBusy = true;

    // Nothing is read here yet, so every claim of this machine's programs that are gone is let go.
    const Status<> released =
        co_await onPool([this] { return m_queue.releaseClaims(ReaderIdentity::isGone); });
    if (!released) {
        endWith(End::failed, released.error().description);
    } else {
        // Resolved once per run; every readOne hands this same endpoint to its read.
        m_endpoint = co_await ModelEndpoint::resolve(*m_settings, *m_keys);
        if (!m_endpoint) {
            endWith(End::refused, m_endpoint.error().description);
        }
    }
    // When the release or the endpoint failed, no worker starts and run returns that failure.
    if (!m_stopping) {
        co_await recount();
        std::vector<QCoro::Task<>> workers;
        for (int worker = 0; worker < m_jobs; ++worker) {
            workers.push_back(work(worker));
        }
        // All workers are already running; awaiting them in order only makes run end after the
        // last one ends.
        for (QCoro::Task<> &worker : workers) {
            co_await worker;
        }
    }
    m_running = false;
    emit progressChanged();
    co_return m_end;
}

void ReadingQueue::readElsewhere(const QString &url)
{
    // Calls nest: the signal fires only on the first, and doneElsewhere drops the url only on the
    // last.
    if (++m_readElsewhere[url] == 1) {
        emit readElsewhereChanged();
    }
}

void ReadingQueue::doneElsewhere(const QString &url)
{
    const auto found = m_readElsewhere.find(url);
    if (found == m_readElsewhere.end()) {
        return;
    }
    if (--found.value() == 0) {
        m_readElsewhere.erase(found);
        // A read that failed there leaves the article waiting here.
        ++m_changes;
        emit stateChanged();
        emit readElsewhereChanged();
    }
}

QCoro::Task<> ReadingQueue::recount()
{
    const Result<QList<QueueEntry>> entries = co_await onPool([this] { return m_queue.entries(); });
    if (!entries) {
        co_return;
    }
    // Articles failed for good no longer wait, so they do not count.
    const qsizetype waiting = std::count_if(entries.value().cbegin(), entries.value().cend(),
                                            [](const QueueEntry &entry) { return !entry.failedForGood; });
    // Those read now by this queue are among the waiting; those it finished are not.
    m_total = std::max<int>(m_total, m_finished + static_cast<int>(waiting));
    emit progressChanged();
}

QCoro::Task<> ReadingQueue::pauseFor(qint64 milliseconds)
{
    // Short naps rather than a wait on stateChanged: a queued signal that arrives after the wait has timed
    // out would resume a wait that no longer exists.
    QPointer<ReadingQueue> self(this);
    const quint64 changes = m_changes;
    // Clamped to 1..1000 ms, so a hold far off still returns every second for the caller to check
    // again, and a past time naps 1 ms.
    const qint64 until = nowMs() + std::clamp<qint64>(milliseconds, 1, longestNap);
    while (self && m_changes == changes && nowMs() < until) {
        // Each nap is at most napStep; the +1 makes the last nap reach past until rather than stop
        // just short of it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(std::min<qint64>(napStep, until - nowMs() + 1)));
    }
}

QCoro::Task<bool> ReadingQueue::waitForWork(int worker)
{
    const qint64 now = nowMs();
    // A hold asked for by the service stops every worker, not only the one that saw it.
    if (m_holdUntil > now) {
        co_await pauseFor(m_holdUntil - now);
        co_return true;
    }
    // Until the service has answered once, the first worker reads alone.
    if (worker > 0 && !m_serviceAnswered && m_firstWorkerBusy) {
        co_await pauseFor(longestNap);
        co_return true;
    }
    // Copied so the pool thread reads a fixed list while readElsewhere may change the hash on this
    // thread.
    const QStringList passedOver = m_readElsewhere.keys();
    Result<std::optional<QueueEntry>> claimed =
        co_await onPool([this, now, &passedOver] { return m_queue.claimNext(now, m_reader, passedOver); });
    // Stopping while the claim ran: the entry is handed back, and a failed release is ignored
    // since the run ends anyway.
    if (m_stopping) {
        if (claimed && claimed.value()) {
            const QString *const url = &claimed.value()->url;
            std::ignore = co_await onPool([this, url] { return m_queue.release(*url, m_reader); });
        }
        co_return false;
    }
    if (!claimed) {
        endWith(End::failed, claimed.error().description);
        co_return false;
    }
    if (claimed.value()) {
        // Copied into this frame because readOne takes a reference that must outlive its call.
        const QueueEntry entry = *claimed.value();
        co_await readOne(entry);
        co_return true;
    }
    // Nothing claimable now, but a read under way may set a retry time sooner than any stored one.
    if (!m_reading.isEmpty()) {
        // A read under way may end in a retry, or open the queue to this worker.
        co_await pauseFor(longestNap);
        co_return true;
    }
    const Result<std::optional<qint64>> next = co_await onPool([this] { return m_queue.nextReadyTime(); });
    if (!next) {
        endWith(End::failed, next.error().description);
        co_return false;
    }
    // Nothing will ever be ready, so the worker ends; when all end, m_end is still the finished
    // default.
    if (!next.value()) {
        co_return false;
    }
    co_await pauseFor(*next.value() - nowMs());
    co_return true;
}

QCoro::Task<> ReadingQueue::work(int worker)
{
    QPointer<ReadingQueue> self(this);
    bool going = true;
    while (going && self && !m_stopping) {
        going = co_await waitForWork(worker);
    }
    if (self && worker == 0) {
        m_firstWorkerBusy = false;
    }
}

QCoro::Task<> ReadingQueue::readOne(const QueueEntry &entry)
{
    QPointer<ReadingQueue> self(this);
    m_reading.insert(entry.url);
    emit articleStarted(entry.url);
    emit progressChanged();

    QString text;
    // The read's text goes into a local that nobody shows.
    const TextBinding discarded([&text] { return text; }, [&text](const QString &value) { text = value; });
    const ReaderService service(*m_store, *m_settings, *m_keys);
    const Article placeholder = Article::placeholder(entry.url);
    const ReadResult read = co_await service.readArticle(placeholder, m_endpoint, discarded, true);
    // abandon() has already released this entry, so nothing about the read is recorded.
    if (!self || m_abandoned) {
        co_return;
    }
    const QueueDecision decision =
        ReadRetryPolicy::decide(read, entry.attempts, QDateTime::currentDateTimeUtc(), m_jitter());
    const std::function<Status<>()> recording = recordingOf(entry, decision);
    const std::function<Status<>()> *const write = &recording;
    const Status<> recorded = co_await onPool([write] { return (*write)(); });
    if (!self) {
        co_return;
    }
    // A failed write ends the run, but the article still leaves m_reading and the signals still
    // fire.
    if (!recorded) {
        endWith(End::failed, recorded.error().description);
    }
    m_reading.remove(entry.url);
    // Only done and failed for good count as finished; retries, service holds and refusals do not.
    if (decision.kind == QueueDecision::Kind::done || decision.kind == QueueDecision::Kind::failed) {
        ++m_finished;
    }
    emit articleEnded(entry.url, decision);
    co_await recount();
    // Bumped after the recount so napping workers wake with the new numbers in place.
    ++m_changes;
    emit stateChanged();
}

std::function<Status<>()> ReadingQueue::recordingOf(const QueueEntry &entry, const QueueDecision &decision)
{
    // Copies, so the returned function runs on the pool without touching this object.
    const ReadQueueStore queue = m_queue;
    const QString reader = m_reader;
    const QString url = entry.url;
    switch (decision.kind) {
    case QueueDecision::Kind::done:
        // Any answer from the service, even a busy one, lets the other workers start claiming.
        m_serviceAnswered = true;
        return [queue, url] { return queue.finish(url); };
    case QueueDecision::Kind::stop:
        // A refusal hands the entry back unchanged, so no attempt is counted against it.
        endWith(End::refused, decision.reason);
        return [queue, url, reader] { return queue.release(url, reader); };
    case QueueDecision::Kind::serviceBusy:
        m_serviceAnswered = true;
        // Keeps the latest hold when several busy answers arrive.
        m_holdUntil = std::max(m_holdUntil, decision.notBefore);
        break;
    case QueueDecision::Kind::tryAgain:
    case QueueDecision::Kind::failed:
        break;
    }
    // Retries, service holds and failures for good are all written as a failure with the
    // decision's attempts, reason and next time.
    QueueEntry failed = entry;
    failed.attempts = decision.attempts;
    failed.failure = decision.reason;
    failed.failedForGood = decision.kind == QueueDecision::Kind::failed;
    failed.notBefore = decision.notBefore;
    return [queue, failed] { return queue.recordFailure(failed); };
}

} // namespace brevora
