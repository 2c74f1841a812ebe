#include "pipeline/ReadingQueue.h"

#include "base/TextBinding.h"
#include "library/Article.h"
#include "pipeline/ReaderIdentity.h"
#include "pipeline/ReaderService.h"
#include "settings/Settings.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace brevora {

namespace {

// The longest a worker sleeps before it looks at the queue again, whatever it waits for.
constexpr qint64 longestNap = 1000;

template <typename Work>
auto onPool(Work work) -> QCoro::Task<decltype(work())>
{
    co_return co_await QtConcurrent::run(std::move(work));
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ReadingQueue::ReadingQueue(ArticleCache &store, const Settings &settings, APIKeyStore &keys, QObject *parent)
    : QObject(parent), m_store(&store), m_settings(&settings), m_keys(&keys), m_queue(store),
      m_reader(ReaderIdentity::current()), m_jobs(settings.readingJobs()),
      m_jitter([] { return QRandomGenerator::global()->generateDouble(); })
{}

ReadingQueue::~ReadingQueue() = default;

void ReadingQueue::endWith(End end, const QString &message)
{
    if (!m_stopping) {
        m_end = RunEnd{end, message};
    }
    m_stopping = true;
    emit stateChanged();
}

void ReadingQueue::pause()
{
    endWith(End::stopped, {});
}

QCoro::Task<Status<>> ReadingQueue::abandon()
{
    endWith(End::stopped, {});
    m_abandoned = true;
    const ReadQueueStore queue = m_queue;
    const QString reader = m_reader;
    const QStringList urls = readingNow();
    Status<> released = co_await onPool([queue, reader, urls]() -> Status<> {
        for (const QString &url : urls) {
            if (Status<> done = queue.release(url, reader); !done) {
                return done;
            }
        }
        return Done{};
    });
    co_return released;
}

QCoro::Task<ReadingQueue::RunEnd> ReadingQueue::run()
{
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

    const ReadQueueStore queue = m_queue;
    // Nothing is read here yet, so every claim of this machine's programs that are gone is let go.
    const Status<> released =
        co_await onPool([queue] { return queue.releaseClaims(ReaderIdentity::isGone); });
    if (!released) {
        endWith(End::failed, released.error().description);
    } else {
        m_endpoint = co_await ModelEndpoint::resolve(*m_settings, *m_keys);
        if (!m_endpoint) {
            endWith(End::refused, m_endpoint.error().description);
        }
    }
    if (!m_stopping) {
        co_await recount();
        std::vector<QCoro::Task<>> workers;
        for (int worker = 0; worker < m_jobs; ++worker) {
            workers.push_back(work(worker));
        }
        for (QCoro::Task<> &worker : workers) {
            co_await worker;
        }
    }
    m_running = false;
    emit progressChanged();
    co_return m_end;
}

QCoro::Task<> ReadingQueue::recount()
{
    const ReadQueueStore queue = m_queue;
    const Result<QList<QueueEntry>> entries = co_await onPool([queue] { return queue.entries(); });
    if (!entries) {
        co_return;
    }
    const qsizetype waiting = std::count_if(entries.value().cbegin(), entries.value().cend(),
                                            [](const QueueEntry &entry) { return !entry.failedForGood; });
    // Those read now by this queue are among the waiting; those it finished are not.
    m_total = std::max<int>(m_total, m_finished + static_cast<int>(waiting));
    emit progressChanged();
}

QCoro::Task<> ReadingQueue::pauseFor(qint64 milliseconds)
{
    const qint64 nap = std::clamp<qint64>(milliseconds, 1, longestNap);
    std::ignore = co_await qCoro(this, &ReadingQueue::stateChanged, std::chrono::milliseconds(nap));
}

QCoro::Task<bool> ReadingQueue::waitForWork(int worker)
{
    const qint64 now = nowMs();
    if (m_holdUntil > now) {
        co_await pauseFor(m_holdUntil - now);
        co_return true;
    }
    // Until the service has answered once, the first worker reads alone.
    if (worker > 0 && !m_serviceAnswered) {
        co_await pauseFor(longestNap);
        co_return true;
    }
    const ReadQueueStore queue = m_queue;
    const QString reader = m_reader;
    Result<std::optional<QueueEntry>> claimed =
        co_await onPool([queue, now, reader] { return queue.claimNext(now, reader); });
    if (m_stopping) {
        if (claimed && claimed.value()) {
            const QString url = claimed.value()->url;
            std::ignore = co_await onPool([queue, url, reader] { return queue.release(url, reader); });
        }
        co_return false;
    }
    if (!claimed) {
        endWith(End::failed, claimed.error().description);
        co_return false;
    }
    if (claimed.value()) {
        co_await readOne(std::move(*claimed.value()));
        co_return true;
    }
    if (!m_reading.isEmpty()) {
        // A read under way may end in a retry, or open the queue to this worker.
        co_await pauseFor(longestNap);
        co_return true;
    }
    const Result<std::optional<qint64>> next = co_await onPool([queue] { return queue.nextReadyTime(); });
    if (!next) {
        endWith(End::failed, next.error().description);
        co_return false;
    }
    if (!next.value()) {
        co_return false;
    }
    co_await pauseFor(*next.value() - nowMs());
    co_return true;
}

QCoro::Task<> ReadingQueue::work(int worker)
{
    QPointer<ReadingQueue> self(this);
    while (self && !m_stopping) {
        if (!co_await waitForWork(worker)) {
            co_return;
        }
    }
}

QCoro::Task<> ReadingQueue::readOne(QueueEntry entry)
{
    QPointer<ReadingQueue> self(this);
    m_reading.insert(entry.url);
    emit articleStarted(entry.url);
    emit progressChanged();

    QString text;
    const TextBinding discarded([&text] { return text; }, [&text](const QString &value) { text = value; });
    const ReaderService service(*m_store, *m_settings, *m_keys);
    const ReadResult read =
        co_await service.readArticle(Article::placeholder(entry.url), m_endpoint, discarded, true);
    if (!self || m_abandoned) {
        co_return;
    }
    const QueueDecision decision =
        ReadRetryPolicy::decide(read, entry.attempts, QDateTime::currentDateTimeUtc(), m_jitter());
    co_await record(entry, decision);
    if (!self) {
        co_return;
    }
    m_reading.remove(entry.url);
    if (decision.kind == QueueDecision::Kind::done || decision.kind == QueueDecision::Kind::failed) {
        ++m_finished;
    }
    emit articleEnded(entry.url, decision);
    co_await recount();
    emit stateChanged();
}

QCoro::Task<> ReadingQueue::record(const QueueEntry &entry, const QueueDecision &decision)
{
    const ReadQueueStore queue = m_queue;
    const QString reader = m_reader;
    const QString url = entry.url;
    Status<> written = Done{};
    switch (decision.kind) {
    case QueueDecision::Kind::done:
        m_serviceAnswered = true;
        written = co_await onPool([queue, url] { return queue.finish(url); });
        break;
    case QueueDecision::Kind::stop:
        endWith(End::refused, decision.reason);
        written = co_await onPool([queue, url, reader] { return queue.release(url, reader); });
        break;
    case QueueDecision::Kind::serviceBusy:
        m_serviceAnswered = true;
        m_holdUntil = std::max(m_holdUntil, decision.notBefore);
        [[fallthrough]];
    case QueueDecision::Kind::tryAgain:
    case QueueDecision::Kind::failed: {
        QueueEntry failed = entry;
        failed.attempts = decision.attempts;
        failed.failure = decision.reason;
        failed.failedForGood = decision.kind == QueueDecision::Kind::failed;
        failed.notBefore = decision.notBefore;
        written = co_await onPool([queue, failed] { return queue.recordFailure(failed); });
        break;
    }
    }
    if (!written) {
        endWith(End::failed, written.error().description);
    }
}

} // namespace brevora
