/*
 * Turns one read's result into the queue's next move. A clean read is done and a refused key stops
 * the queue. A 429 with a readable Retry-After makes the whole queue wait without counting an
 * attempt. Failures that may pass (no status, 408, 429 without a usable Retry-After, any 5xx, or a
 * page that may load later) are retried with backoff until maxAttempts. Anything else fails at
 * once, counting the attempt.
 */
#include "pipeline/QueueDecision.h"

#include "pipeline/RetryAfter.h"

#include <algorithm>
#include <cmath>

namespace brevora {

namespace {

bool refusesTheKey(int status)
{
    return status == 401 || status == 403;
}

// A service error or a lost answer may pass; a request the service found wrong will be wrong again.
bool mayPass(const ReadError &error)
{
    const int status = error.httpStatus;
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

} // namespace

std::chrono::milliseconds ReadRetryPolicy::backoff(int failedAttempts, double jitter)
{
    // With the 2000 ms first delay, 3 failed attempts give 2 doublings and a full wait of 8000 ms,
    // so the wait is 4000 ms at jitter 0 and 6000 ms at 0.5. The clamp to 30 keeps pow bounded
    // before the 5-minute cap applies.
    const int doublings = std::clamp(failedAttempts - 1, 0, 30);
    const double full = std::min(static_cast<double>(firstDelay.count()) * std::pow(2.0, doublings),
                                 static_cast<double>(maxDelay.count()));
    const double share = std::clamp(jitter, 0.0, 1.0);
    return std::chrono::milliseconds(static_cast<qint64>(full / 2 + share * full / 2));
}

QueueDecision ReadRetryPolicy::decide(const ReadResult &read, int attemptsBefore, const QDateTime &now,
                                      double jitter)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // attempts counts this read as well; with maxAttempts 3, an article that had failed twice
    // reaches 3 and is failed with notBefore 0 instead of being tried again.
    const auto tryAgainOrGiveUp = [&](const QString &reason) {
        const int attempts = attemptsBefore + 1;
        if (attempts >= maxAttempts) {
            return QueueDecision{QueueDecision::Kind::failed, attempts, reason, 0};
        }
        return QueueDecision{QueueDecision::Kind::tryAgain, attempts, reason,
                             nowMs + backoff(attempts, jitter).count()};
    };
    if (read) {
        const std::optional<ReadError> &notRead = read.value().notRead;
        if (!notRead) {
            return QueueDecision{QueueDecision::Kind::done, attemptsBefore, {}, 0};
        }
        if (notRead->pageMayLoadLater) {
            return tryAgainOrGiveUp(notRead->message());
        }
        return QueueDecision{QueueDecision::Kind::failed, attemptsBefore + 1, notRead->message(), 0};
    }
    const ReadError &error = read.error();
    if (refusesTheKey(error.httpStatus)) {
        return QueueDecision{QueueDecision::Kind::stop, attemptsBefore, error.message(), 0};
    }
    if (error.httpStatus == 429) {
        // Without a Retry-After the service may be out of quota rather than busy: that does not pass by
        // waiting, so it counts as an attempt.
        if (const std::optional<std::chrono::milliseconds> wait = RetryAfter::parse(error.retryAfter, now)) {
            // The wait comes straight from Retry-After, and attemptsBefore is returned unchanged,
            // so waiting on a busy service never uses up an article's attempts.
            return QueueDecision{QueueDecision::Kind::serviceBusy, attemptsBefore, error.message(),
                                 nowMs + wait->count()};
        }
    }
    if (mayPass(error)) {
        return tryAgainOrGiveUp(error.message());
    }
    return QueueDecision{QueueDecision::Kind::failed, attemptsBefore + 1, error.message(), 0};
}

} // namespace brevora
