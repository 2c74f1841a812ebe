#pragma once

#include "pipeline/ReadOutcome.h"

#include <QDateTime>
#include <QString>

#include <chrono>

namespace brevora {

// What the reading queue does with an article after one read of it, and with itself.
struct QueueDecision
{
    enum class Kind
    {
        done,        // read: it leaves the queue
        tryAgain,    // failed for a reason that may pass: tried again from notBefore on
        failed,      // failed for good, with its reason; tried again only when the user asks
        serviceBusy, // the service asked to be left alone until notBefore: the whole queue waits, and the
                     // article waits as it was (the attempt is not counted)
        stop,        // the service refused the key: the whole queue stops, the article waits as it was
    };

    Kind kind = Kind::done;
    // The failed attempts counted so far.
    int attempts = 0;
    // Why the read failed, as the user reads it; empty when it did not.
    QString reason;
    // Milliseconds since the epoch; 0 when the article may be tried at once.
    qint64 notBefore = 0;

    friend bool operator==(const QueueDecision &, const QueueDecision &) = default;
};

// The queue's rules: which failures may pass, how long to wait before trying again (exponential backoff
// with jitter, or what the service's Retry-After asks) and when to give up.
class ReadRetryPolicy
{
public:
    static constexpr int maxAttempts = 3;
    static constexpr std::chrono::milliseconds firstDelay{2000};
    static constexpr std::chrono::milliseconds maxDelay{std::chrono::minutes(5)};

    // The wait after the given number of failed attempts (from 1): firstDelay doubled for each attempt
    // after the first, at most maxDelay, of which jitter (in [0, 1)) takes the upper half at random so
    // that readers that failed together do not try again together.
    static std::chrono::milliseconds backoff(int failedAttempts, double jitter);

    // The decision after a read of an article that had failed attemptsBefore times.
    static QueueDecision decide(const ReadResult &read, int attemptsBefore, const QDateTime &now,
                                double jitter);
};

} // namespace brevora
