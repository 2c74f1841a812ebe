/*
 * Wraps the ReadingQueue for the window. It owns the queue and a ReadQueueStore built from the
 * same ArticleCache, keeps per-article marks read from the store on a worker thread, and drives
 * the runs. Queue and library signals feed refreshMarks, which folds bursts into a single
 * readMarks loop. start, resume and retry lead to runUntilDone, which repeats runs while
 * m_runAgain is set. The user's pause lives in Settings, whereas askToRead pauses only the queue
 * until readNow or readLater answers; each coroutine holds a QPointer to this object and stops
 * once it is gone.
 */
#include "ui/common/ReadingQueueStatus.h"

#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>
#include <QVariantMap>

namespace brevora {

ReadingQueueStatus::ReadingQueueStatus(ArticleCache &store, Settings &settings, APIKeyStore &keys,
                                       QObject *parent)
    : QObject(parent), m_settings(settings), m_keys(keys), m_queue(store, settings, keys), m_store(store)
{
    connect(&m_queue, &ReadingQueue::articleStarted, this, &ReadingQueueStatus::refreshMarks);
    connect(&m_queue, &ReadingQueue::articleEnded, this, &ReadingQueueStatus::refreshMarks);
    connect(&m_queue, &ReadingQueue::readElsewhereChanged, this, &ReadingQueueStatus::refreshMarks);
    // A link added, deleted or read from the window changes what waits.
    connect(&store, &ArticleCache::articlesBySiteChanged, this, &ReadingQueueStatus::refreshMarks);
    connect(&m_queue, &ReadingQueue::progressChanged, this, &ReadingQueueStatus::changed);
    connect(&m_settings, &Settings::readingPausedChanged, this, &ReadingQueueStatus::changed);
    // Each ended article logs its failure reason, if it failed, and then the current "n of m"
    // progress.
    connect(&m_queue, &ReadingQueue::articleEnded, this,
            [this](const QString &url, const QueueDecision &decision) {
                if (decision.kind == QueueDecision::Kind::failed) {
                    ConsoleSink::log(QStringLiteral("Reading queue: failed: ") + url + QStringLiteral(": ") +
                                     decision.reason);
                }
                ConsoleSink::log(QStringLiteral("Reading queue: ") + progressText());
            });
}

void ReadingQueueStatus::refreshMarks()
{
    // One read at a time; a change meanwhile asks for one more.
    m_marksWanted = true;
    if (!m_readingMarks) {
        readMarks();
    }
}

QCoro::Task<> ReadingQueueStatus::readMarks()
{
    // The object may be destroyed while a read is awaited, so every resume point checks this
    // pointer before touching members.
    QPointer<ReadingQueueStatus> self(this);
    m_readingMarks = true;
    while (self && m_marksWanted) {
        m_marksWanted = false;
        // Only the store pointer is captured, so the worker thread reads the entries without
        // touching this object.
        const ReadQueueStore *const store = &m_store;
        const Result<QList<QueueEntry>> entries =
            co_await QtConcurrent::run([store] { return store->entries(); });
        // When the read fails, the previous marks stay as they were. m_readingMarks is still reset
        // below, so the next refresh starts a new loop.
        if (!self || !entries) {
            break;
        }
        m_marks.clear();
        m_failures.clear();
        m_readingLines.clear();
        for (const QueueEntry &entry : entries.value()) {
            // An entry counts as read while this queue reads it, while it is read elsewhere, or
            // when the stored entry names a reader.
            const bool read =
                m_queue.isReading(entry.url) || m_queue.isReadElsewhere(entry.url) || !entry.reader.isEmpty();
            // failedForGood takes precedence, so a failed entry shows "failed" even while it
            // counts as read, and it gets no reading line.
            m_marks.insert(entry.url, entry.failedForGood ? QStringLiteral("failed")
                                      : read              ? QStringLiteral("reading")
                                                          : QStringLiteral("waiting"));
            if (read && !entry.failedForGood) {
                m_readingLines.append(QVariantMap{
                    {QStringLiteral("url"), entry.url},
                    {QStringLiteral("title"), entry.title.isEmpty() ? entry.url : entry.title},
                    {QStringLiteral("site"), QUrl(entry.url).host()},
                });
            }
            if (!entry.failure.isEmpty()) {
                m_failures.insert(entry.url, entry.failure);
            }
        }
        ++m_marksRevision;
        emit marksChanged();
    }
    // When the object is gone, its members must not be written.
    if (self) {
        m_readingMarks = false;
    }
}

void ReadingQueueStatus::retry(const QString &url)
{
    retryLater(url);
}

QCoro::Task<> ReadingQueueStatus::retryLater(QString url)
{
    QPointer<ReadingQueueStatus> self(this);
    const ReadQueueStore *const store = &m_store;
    // The pointer refers to the coroutine's own copy of url, which lives in the frame until the
    // awaited worker has finished.
    const QString *const address = &url;
    const Result<int> retried =
        co_await QtConcurrent::run([store, address] { return store->retryFailed(*address); });
    if (!self) {
        co_return;
    }
    if (!retried) {
        ConsoleSink::log(QStringLiteral("Reading queue: ") + retried.error().description);
        co_return;
    }
    ConsoleSink::log(QStringLiteral("Reading queue: retry ") + url);
    refreshMarks();
    // A running queue takes the retried article on its next pass, via m_runAgain. Otherwise start
    // applies the pause and API-key checks.
    if (m_queue.isRunning()) {
        m_runAgain = true;
    } else {
        start();
    }
}

QString ReadingQueueStatus::progressText(int finished, int total)
{
    // The locale is fixed to English, so 1234 is written "1,234" whatever the system locale is.
    const QLocale english(QLocale::English);
    return QCoreApplication::translate("ReadingQueueStatus", "%1 of %2")
        .arg(english.toString(finished), english.toString(total));
}

QCoro::Task<> ReadingQueueStatus::untilQueueHasRead(QString url)
{
    // Polled rather than awaited on a signal: the queue may go before this ends, at quit.
    QPointer<ReadingQueueStatus> self(this);
    // Polls every 200 ms, and ends at once when the url is not being read or this object is gone.
    while (self && m_queue.isReading(url)) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    }
}

QString ReadingQueueStatus::readQuestion(int count)
{
    const QString number = QLocale(QLocale::English).toString(count);
    // Example: 1 gives the singular sentence; 1234 gives "Read and summarize 1,234 articles now?".
    return count == 1
               ? QCoreApplication::translate("ReadingQueueStatus", "Read and summarize 1 article now?")
               : QCoreApplication::translate("ReadingQueueStatus", "Read and summarize %1 articles now?")
                     .arg(number);
}

void ReadingQueueStatus::askToRead(int count)
{
    if (count <= 0) {
        return;
    }
    m_question = readQuestion(count);
    ConsoleSink::log(QStringLiteral("Reading queue: asks: ") + m_question);
    // Held without touching the user's pause: the answer decides.
    m_runAgain = false;
    m_queue.pause();
    emit changed();
}

void ReadingQueueStatus::readNow()
{
    m_question.clear();
    resume();
}

void ReadingQueueStatus::readLater()
{
    m_question.clear();
    pause();
    // The recount lets the bar show what still waits while reading is paused.
    m_queue.recount();
}

bool ReadingQueueStatus::shown() const
{
    // Example: with total 10 and 10 finished the bar hides unless a message is set; with 4
    // finished it shows while the queue is running or paused.
    return !m_message.isEmpty() ||
           (m_queue.total() > m_queue.finishedCount() && (m_queue.isRunning() || paused()));
}

bool ReadingQueueStatus::paused() const
{
    return m_settings.readingPaused();
}

QString ReadingQueueStatus::progressText() const
{
    return progressText(m_queue.finishedCount(), m_queue.total());
}

double ReadingQueueStatus::fraction() const
{
    // Example: 37 of 1234 gives about 0.03. A total of 0 gives 0 rather than dividing by zero.
    return m_queue.total() > 0 ? double(m_queue.finishedCount()) / m_queue.total() : 0.0;
}

void ReadingQueueStatus::start()
{
    // The marks are refreshed even when paused, so the sidebar still shows what waits.
    refreshMarks();
    if (paused()) {
        // The bar shows what waits while nothing is read.
        m_queue.recount();
        ConsoleSink::log(QStringLiteral("Reading queue: paused"));
        return;
    }
    if (m_queue.isRunning()) {
        return;
    }
    startWithKey();
}

QCoro::Task<> ReadingQueueStatus::startWithKey()
{
    QPointer<ReadingQueueStatus> self(this);
    const QString key = co_await m_keys.currentKey();
    // The state is checked again after the key arrives, because a pause, a question or another run
    // may have begun while it was awaited.
    if (!self || m_queue.isRunning() || paused() || !m_question.isEmpty()) {
        co_return;
    }
    if (key.isEmpty()) {
        ConsoleSink::log(QStringLiteral("Reading queue: waits for an API key"));
        co_return;
    }
    co_await runUntilDone();
}

void ReadingQueueStatus::pause()
{
    m_settings.setReadingPaused(true);
    m_runAgain = false;
    m_queue.pause();
    ConsoleSink::log(QStringLiteral("Reading queue: paused"));
    emit changed();
}

void ReadingQueueStatus::resume()
{
    m_settings.setReadingPaused(false);
    m_message.clear();
    ConsoleSink::log(QStringLiteral("Reading queue: resumed"));
    if (m_queue.isRunning()) {
        m_runAgain = true;
    } else {
        // The run task is started without being awaited; it goes on through its own suspensions.
        runUntilDone();
    }
    emit changed();
}

QCoro::Task<> ReadingQueueStatus::runUntilDone()
{
    QPointer<ReadingQueueStatus> self(this);
    bool again = true;
    while (again) {
        m_message.clear();
        emit changed();
        const ReadingQueue::RunEnd end = co_await m_queue.run();
        if (!self) {
            co_return;
        }
        // Only a refused or failed end sets the message. It is cleared at the start of the next
        // pass, or by resume.
        if (end.end == ReadingQueue::End::refused || end.end == ReadingQueue::End::failed) {
            m_message =
                QCoreApplication::translate("ReadingQueueStatus", "Reading stopped: %1").arg(end.message);
            ConsoleSink::log(QStringLiteral("Reading queue: ") + m_message);
        }
        // The loop repeats only when a resume or retry asked for it during the run and no pause
        // has come since; the flag is reset either way.
        again = m_runAgain && !paused();
        m_runAgain = false;
    }
    emit changed();
    emit runEnded();
}

} // namespace brevora
