/*
 * Runs the reading queue from the command line and prints what waits in it. readQueue can first
 * reset the failed articles, then builds a ReadingQueue and forwards its articleEnded and
 * progressChanged signals into a QueueProgress and a RunCounts tally. It turns the way the run
 * ended into a closing line and an exit status. A SIGINT or SIGTERM during the run goes through
 * StopSignals to stopNow, which releases the articles under way and ends the process itself.
 * showQueue reads the stored entries once and sorts each one into waiting, reading or failed.
 */
#include "cli/QueueCommands.h"

#include "base/ConsoleSink.h"
#include "cli/AddCommand.h"
#include "cli/CliOutput.h"
#include "cli/QueueProgress.h"
#include "cli/StopSignals.h"
#include "library/ArticleCache.h"
#include "library/ReadQueueStore.h"
#include "pipeline/CoreServices.h"
#include "pipeline/ReaderIdentity.h"
#include "pipeline/ReadingQueue.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QTimeZone>

#include <unistd.h>

namespace brevora::cli {

namespace {

// Follows the shell's convention for a process ended by SIGINT: 128 plus the signal's number, 2.
constexpr int stoppedStatus = 130;

// Tallies only the articles that ended done or failed; retries, a busy service and stops count in
// neither field.
struct RunCounts
{
    int read = 0;
    int failed = 0;
};

QString closingLine(const RunCounts &counts, int waiting)
{
    return QCoreApplication::translate("QueueCommands", "Read %1, failed %2, still waiting %3.")
        .arg(counts.read)
        .arg(counts.failed)
        .arg(waiting);
}

// Ends the process once the articles under way wait again and the library's writers have finished: the
// reads themselves cannot be cut short, and a user who pressed Ctrl+C does not wait for them.
QCoro::Task<> stopNow(ReadingQueue &queue, QueueProgress &progress, const RunCounts &counts)
{
    // The queue releases its articles before the thread pool is drained, and the bar's line is
    // ended before the message so the message starts on a line of its own.
    const Status<> released = co_await queue.abandon();
    QThreadPool::globalInstance()->waitForDone();
    progress.finish();
    if (!released) {
        printError(released.error().description);
    }
    // The waiting count is the total minus the finished, as at a normal end; ::_exit then ends the
    // process without running destructors or the rest of readQueue.
    printError(QCoreApplication::translate("QueueCommands", "stopped; the articles being read wait again. %1")
                   .arg(closingLine(counts, queue.total() - queue.finishedCount())));
    ::_exit(stoppedStatus);
}

} // namespace

QCoro::Task<int> readQueue(CoreServices &core, ReadQueueOptions options)
{
    // readyToRead reports its own reason, so nothing more is printed here.
    if (!co_await readyToRead(core)) {
        co_return 1;
    }
    if (options.retryFailed) {
        // Failed articles are reset before the queue is built, so this same run already picks them
        // up.
        const Result<int> retried = ReadQueueStore(core.store()).retryFailed();
        if (!retried) {
            printError(retried.error().description);
            co_return 1;
        }
        printError(
            QCoreApplication::translate("QueueCommands", "%1 articles that failed wait to be read again.")
                .arg(retried.value()));
    }

    ReadingQueue queue(core.store(), core.settings(), core.keyStore());
    if (options.jobs) {
        queue.setJobs(*options.jobs);
    }
    // Only a terminal on standard error gets the bar that is redrawn in place.
    QueueProgress progress(::isatty(STDERR_FILENO) == 1);
    RunCounts counts;
    // The lambdas capture the coroutine's locals by reference; these live in the coroutine frame
    // across the co_await on run below.
    QObject::connect(&queue, &ReadingQueue::articleEnded,
                     [&](const QString &url, const QueueDecision &decision) {
                         counts.read += decision.kind == QueueDecision::Kind::done ? 1 : 0;
                         counts.failed += decision.kind == QueueDecision::Kind::failed ? 1 : 0;
                         progress.articleEnded(url, decision, queue.finishedCount(), queue.total());
                     });
    QObject::connect(&queue, &ReadingQueue::progressChanged,
                     [&] { progress.progress(queue.finishedCount(), queue.total()); });
    StopSignals stopSignals;
    // stopNow never returns control to this coroutine, because it ends the process.
    QObject::connect(&stopSignals, &StopSignals::stopRequested, [&] { stopNow(queue, progress, counts); });

    const ReadingQueue::RunEnd end = co_await queue.run();
    progress.finish();
    // Example: 12 articles in all with 9 finished leave 3 waiting for a later run.
    const int waiting = queue.total() - queue.finishedCount();
    switch (end.end) {
    case ReadingQueue::End::finished:
        printError(closingLine(counts, waiting));
        // A run that finished still answers 1 when any article failed during it.
        co_return counts.failed == 0 ? 0 : 1;
    case ReadingQueue::End::stopped:
        printError(
            QCoreApplication::translate("QueueCommands", "stopped. %1").arg(closingLine(counts, waiting)));
        co_return stoppedStatus;
    case ReadingQueue::End::refused:
        printError(QCoreApplication::translate("QueueCommands", "the queue stopped: %1").arg(end.message));
        printError(closingLine(counts, waiting));
        co_return 1;
    // A failed run prints only its message, without the counts.
    case ReadingQueue::End::failed:
        printError(end.message);
        co_return 1;
    }
    // Reached only for an End value outside the four cases.
    co_return 1;
}

int showQueue(ArticleCache &store, bool asJson)
{
    const Result<QList<QueueEntry>> entries = ReadQueueStore(store).entries();
    if (!entries) {
        printError(entries.error().description);
        return 1;
    }
    QJsonArray waiting;
    QJsonArray reading;
    QJsonArray failed;
    for (const QueueEntry &entry : entries.value()) {
        // An entry counts as being read only when a reader is named and ReaderIdentity does not
        // take that reader as gone; otherwise the entry waits.
        const bool isRead = !entry.reader.isEmpty() && !ReaderIdentity::isGone(entry.reader);
        // Failed for good wins over reading, which wins over waiting.
        const QString state = entry.failedForGood ? QStringLiteral("failed")
                              : isRead            ? QStringLiteral("reading")
                                                  : QStringLiteral("waiting");
        QJsonObject object{{QStringLiteral("url"), entry.url},
                           {QStringLiteral("title"), entry.title},
                           {QStringLiteral("attempts"), entry.attempts}};
        if (!entry.failure.isEmpty()) {
            object.insert(QStringLiteral("reason"), entry.failure);
        }
        // A retry time is shown only for entries that may still be read, as an ISO date in UTC.
        if (!entry.failedForGood && entry.notBefore > 0) {
            object.insert(
                QStringLiteral("notBefore"),
                QDateTime::fromMSecsSinceEpoch(entry.notBefore, QTimeZone::utc()).toString(Qt::ISODate));
        }
        (entry.failedForGood ? failed : isRead ? reading : waiting).append(object);
        // The text lines use simplified titles and reasons, which collapse tabs and line breaks
        // into single spaces, so each entry stays one line of five columns. The JSON arrays are
        // still filled in text mode but are not printed.
        if (!asJson) {
            printLine(QStringList{state, entry.url, entry.title.simplified(), QString::number(entry.attempts),
                                  entry.failure.simplified()}
                          .join(QLatin1Char('\t')));
        }
    }
    if (asJson) {
        printJson(QJsonDocument(QJsonObject{{QStringLiteral("waiting"), waiting},
                                            {QStringLiteral("reading"), reading},
                                            {QStringLiteral("failed"), failed}})
                      .toJson(QJsonDocument::Indented));
    }
    return 0;
}

} // namespace brevora::cli
