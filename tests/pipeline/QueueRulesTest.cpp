/*
 * Checks the rules behind the reading queue without any network. It covers how Retry-After values
 * turn into a wait from a fixed now, how the retry backoff grows with jitter, and which next state
 * each read outcome gives an article. It also covers the step and progress texts, and the
 * question, pause and reading-now list of ReadingQueueStatus over a store in temporary folders.
 * Most tests are tables of inputs and expected results, each row run under SCOPED_TRACE so that a
 * failure names its row.
 */
#include "library/ArticleCache.h"
#include "pipeline/QueueDecision.h"
#include "pipeline/RetryAfter.h"
#include "settings/APIKeyManager.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"
#include "tests/support/TempXdg.h"
#include "ui/common/ReadingQueueStatus.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimeZone>

using namespace brevora;
using namespace std::chrono_literals;
using Kind = QueueDecision::Kind;

namespace {

// A fixed now makes the date forms of Retry-After and every expected notBefore deterministic.
const QDateTime now(QDate(2026, 12, 13), QTime(10, 0, 0), QTimeZone::utc());
const qint64 nowMs = now.toMSecsSinceEpoch();

// A failed read at one step with the HTTP status as its description; retryAfter carries the raw
// header value, and status 0 is used for the no-answer case.
ReadResult serviceError(ReadStep step, int status, QByteArray retryAfter = {})
{
    return ReadError(step, QStringLiteral("HTTP %1").arg(status), status, std::move(retryAfter));
}

// An outcome that has no value and a notRead at the page step; mayLoadLater separates a page that
// timed out from a page that has no article.
ReadResult pageNotRead(bool mayLoadLater)
{
    ReadError notRead(ReadStep::page, QStringLiteral("no article"));
    notRead.pageMayLoadLater = mayLoadLater;
    return ReadOutcome{std::nullopt, notRead, {}};
}

} // namespace

// Spaces around a number are ignored and leading zeros are accepted; an empty, negative,
// fractional or textual value, or a date with an impossible hour, gives no wait; a number too
// large to hold is cut to maxWait, like a far date.
TEST(RetryAfter, SecondsAndTheThreeDateFormsAsTheWaitFromNow)
{
    const struct
    {
        const char *value;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {"120", 120s},
        {" 0 ", 0s},
        {"007", 7s},
        {"Sun, 13 Dec 2026 10:00:30 GMT", 30s},
        {"Sunday, 13-Dec-26 10:01:00 GMT", 60s},
        {"Sun Dec 13 10:00:05 2026", 5s},
        // A date that has passed asks for no wait; a far one is cut to the longest wait.
        {"Sat, 12 Dec 2026 10:00:00 GMT", 0s},
        {"Mon, 13 Dec 2027 10:00:00 GMT", RetryAfter::maxWait},
        {"99999999999999999999", RetryAfter::maxWait},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"Sun, 13 Dec 2026 25:00:00 GMT", std::nullopt},
    };
    // Each row is unpacked with a structured binding, and its raw value names the row when a
    // failure is traced.
    for (const auto &[value, wait] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RetryAfter::parse(QByteArrayView(value), now), wait);
    }
}

// The expectations fit firstDelay·2^(attempt−1), capped at maxDelay, scaled by (1 + jitter)/2 with
// jitter held at 1 or below. For example, attempt 3 with jitter 0.5 gives 4·firstDelay·0.75 =
// 3·firstDelay.
TEST(ReadRetryPolicy, BackoffDoublesUpToItsLimitAndJitterTakesTheUpperHalf)
{
    EXPECT_EQ(ReadRetryPolicy::backoff(1, 0.0), ReadRetryPolicy::firstDelay / 2);
    EXPECT_EQ(ReadRetryPolicy::backoff(1, 0.999999), ReadRetryPolicy::firstDelay - 1ms);
    EXPECT_EQ(ReadRetryPolicy::backoff(2, 0.0), ReadRetryPolicy::firstDelay);
    EXPECT_EQ(ReadRetryPolicy::backoff(3, 0.5), ReadRetryPolicy::firstDelay * 3);
    EXPECT_EQ(ReadRetryPolicy::backoff(40, 0.0), ReadRetryPolicy::maxDelay / 2);
    EXPECT_EQ(ReadRetryPolicy::backoff(40, 2.0), ReadRetryPolicy::maxDelay);
}

TEST(ReadRetryPolicy, EachOutcomeOfAReadDecidesTheArticlesNextState)
{
    // Jitter is 0.5 in every decision below, so the expected waits are the backoff of the attempt
    // being counted.
    const qint64 firstWait = ReadRetryPolicy::backoff(1, 0.5).count();
    const qint64 secondWait = ReadRetryPolicy::backoff(2, 0.5).count();
    // Server errors and lost answers retry until the third attempt fails. A 429 with a usable wait
    // is serviceBusy: attempts stay the same and notBefore is now plus the wait, so "20" gives
    // nowMs + 20000. A 429 without a wait counts as an ordinary retry. 401 and 403 stop without
    // counting an attempt, and 400 fails at once.
    const struct
    {
        const char *name;
        ReadResult read;
        int attemptsBefore;
        Kind kind;
        int attempts;
        qint64 notBefore;
    } cases[] = {
        {"read", ReadOutcome{}, 0, Kind::done, 0, 0},
        {"read after failures", ReadOutcome{}, 2, Kind::done, 2, 0},
        {"read without tags",
         ReadOutcome{std::nullopt, std::nullopt, {ReadError(ReadStep::tags, QStringLiteral("x"), 500)}}, 0,
         Kind::done, 0, 0},
        {"5xx, first", serviceError(ReadStep::summary, 503), 0, Kind::tryAgain, 1, nowMs + firstWait},
        {"5xx, second", serviceError(ReadStep::highlighting, 500), 1, Kind::tryAgain, 2, nowMs + secondWait},
        {"5xx, third", serviceError(ReadStep::summary, 502), 2, Kind::failed, 3, 0},
        {"no answer", serviceError(ReadStep::summary, 0), 0, Kind::tryAgain, 1, nowMs + firstWait},
        {"request time-out", serviceError(ReadStep::summary, 408), 2, Kind::failed, 3, 0},
        {"429 with seconds", serviceError(ReadStep::summary, 429, "20"), 1, Kind::serviceBusy, 1,
         nowMs + 20000},
        {"429 with a date", serviceError(ReadStep::summary, 429, "Sun, 13 Dec 2026 10:02:00 GMT"), 0,
         Kind::serviceBusy, 0, nowMs + 120000},
        {"429 without a wait", serviceError(ReadStep::summary, 429), 0, Kind::tryAgain, 1, nowMs + firstWait},
        {"401", serviceError(ReadStep::summary, 401), 1, Kind::stop, 1, 0},
        {"403", serviceError(ReadStep::highlighting, 403), 0, Kind::stop, 0, 0},
        {"400", serviceError(ReadStep::summary, 400), 0, Kind::failed, 1, 0},
        {"page timed out", pageNotRead(true), 0, Kind::tryAgain, 1, nowMs + firstWait},
        {"page timed out thrice", pageNotRead(true), 2, Kind::failed, 3, 0},
        {"no article", pageNotRead(false), 0, Kind::failed, 1, 0},
    };
    for (const auto &[name, read, attemptsBefore, kind, attempts, notBefore] : cases) {
        SCOPED_TRACE(name);
        const QueueDecision decision = ReadRetryPolicy::decide(read, attemptsBefore, now, 0.5);
        EXPECT_EQ(decision.kind, kind);
        EXPECT_EQ(decision.attempts, attempts);
        EXPECT_EQ(decision.notBefore, notBefore);
        // A reason is present exactly when the article is not done.
        EXPECT_EQ(decision.reason.isEmpty(), kind == Kind::done);
    }
    const QueueDecision refused = ReadRetryPolicy::decide(serviceError(ReadStep::summary, 401), 0, now, 0.5);
    // The reason is built as "the <step> could not be made: " followed by the error's description.
    EXPECT_EQ(refused.reason, QStringLiteral("the summary could not be made: HTTP 401"));
    EXPECT_EQ(ReadRetryPolicy::decide(pageNotRead(false), 0, now, 0.5).reason,
              QStringLiteral("the page could not be read: no article"));
}

// needsSettings is true only for the key and endpoint statuses 401, 403 and 404, and never for
// 429, server errors or no answer.
TEST(ReadFeedback, EachStepSaysWhatRunsAndKeyOrServiceFailuresPointToTheSettings)
{
    EXPECT_EQ(ReadError::runningStep(ReadStep::page), QStringLiteral("Loading the page…"));
    EXPECT_EQ(ReadError::runningStep(ReadStep::summary), QStringLiteral("Summarizing…"));
    EXPECT_EQ(ReadError::runningStep(ReadStep::highlighting), QStringLiteral("Highlighting…"));
    EXPECT_EQ(ReadError::runningStep(ReadStep::category), QStringLiteral("Filing…"));
    EXPECT_EQ(ReadError::runningStep(ReadStep::tags), QStringLiteral("Tagging…"));
    for (const auto &[status, needsSettings] :
         {std::pair{401, true}, {403, true}, {404, true}, {429, false}, {500, false}, {0, false}}) {
        EXPECT_EQ(ReadError(ReadStep::summary, QStringLiteral("x"), status).needsSettings(), needsSettings)
            << status;
    }
    // The total is shown with thousands grouped, and zero of zero is still shown.
    EXPECT_EQ(ReadingQueueStatus::progressText(37, 1234), QStringLiteral("37 of 1,234"));
    EXPECT_EQ(ReadingQueueStatus::progressText(0, 0), QStringLiteral("0 of 0"));
}

TEST(ReadingQueueStatus, AnImportIsAskedAboutAndWhatIsReadNowIsListed)
{
    EXPECT_EQ(ReadingQueueStatus::readQuestion(1234),
              QStringLiteral("Read and summarize 1,234 articles now?"));
    // The noun follows the count: one article, otherwise articles.
    EXPECT_EQ(ReadingQueueStatus::readQuestion(1), QStringLiteral("Read and summarize 1 article now?"));

    // A real store, settings and key store over temporary folders, as ReadingQueueStatus is built
    // over them.
    test::TempXdg xdg;
    ArticleCache store(xdg.appDataDir(), nullptr);
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    APIKeyStore keyStore(keys);
    ReadingQueueStatus status(store, settings, keyStore);
    const QString first = QStringLiteral("https://example.org/first");
    const QString added = QStringLiteral("https://example.org/added");
    store.saveArticle(first, Article::placeholder(first));
    store.saveArticle(added, Article::placeholder(added));

    // The reader view reads the added link: it is listed as read now, the other waits.
    status.queue().readElsewhere(added);
    // The mark may change only after events are handled, so the test polls with qWaitFor rather
    // than checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.markOf(added) == QStringLiteral("reading"); }));
    EXPECT_EQ(status.markOf(first), QStringLiteral("waiting"));
    ASSERT_EQ(status.readingLines().size(), 1);
    // Each reading line is a variant map; "site" holds the host of the link's address.
    EXPECT_EQ(status.readingLines().first().toMap().value(QStringLiteral("url")).toString(), added);
    EXPECT_EQ(status.readingLines().first().toMap().value(QStringLiteral("site")).toString(),
              QStringLiteral("example.org"));
    status.queue().doneElsewhere(added);
    // Once the reader view finishes the link, it leaves the reading-now list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.readingLines().isEmpty(); }));

    // Asked, nothing is paused yet; later pauses, and the pause is kept.
    status.askToRead(2);
    EXPECT_EQ(status.question(), QStringLiteral("Read and summarize 2 articles now?"));
    EXPECT_FALSE(status.paused());
    // readLater clears the question and stores the pause in the settings, where it outlives this
    // object.
    status.readLater();
    EXPECT_TRUE(status.question().isEmpty());
    EXPECT_TRUE(settings.readingPaused());
}
