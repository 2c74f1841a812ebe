/*
 * Tests HttpFetch against a LocalHttpServer: answers keep their status, final address after
 * redirects, headers and body whatever the status; a body past the byte limit fails as tooLarge
 * while still arriving; failures with no answer are told apart as timed out, refused or an invalid
 * address; and describeSize formats byte counts.
 */
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "tests/llm/WaitFor.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace brevora;
using namespace brevora::test;
using Kind = HttpFailure::Kind;

namespace {

// One million bytes, which the too-large failure names as "1 MB".
constexpr qsizetype limit = 1'000'000;

// Sets a transfer timeout and a redirect policy that follows redirects but not from HTTPS to HTTP,
// then blocks until the fetch finishes.
HttpResult get(const QUrl &url, qsizetype maxBytes = limit, int timeoutMs = 10'000)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return waitForValue(HttpFetch::get(platform::networkAccessManager(), request, maxBytes));
}

QString failureText(const HttpResult &result)
{
    // Gives the failure description only for a failed result, so assertions can print why a fetch
    // failed.
    return result ? QStringLiteral("(an answer)") : result.error().description;
}

} // namespace

TEST(HttpFetch, AnswersStatusFinalAddressHeadersAndBodyWhateverTheStatus)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/moved"), HttpResponse::redirect("/page"));
    server.route(QStringLiteral("/page"), HttpResponse::html("<p>hello</p>").header("X-Extra", "yes"));
    server.route(QStringLiteral("/gone"), HttpResponse::text("no such page", "text/plain", 404));

    const HttpResult page = get(server.url(QStringLiteral("/moved")));
    ASSERT_TRUE(page.ok()) << failureText(page).toStdString();
    EXPECT_EQ(page.value().status, 200);
    EXPECT_TRUE(page.value().succeeded());
    EXPECT_EQ(page.value().finalUrl, server.url(QStringLiteral("/page")));
    // Header lookup ignores case: "x-extra" finds the "X-Extra" header the route sent.
    EXPECT_EQ(page.value().header("x-extra"), "yes");
    EXPECT_EQ(page.value().header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.value().body, "<p>hello</p>");

    // A 404 still makes an ok result; only succeeded() reports the status as a failure.
    const HttpResult gone = get(server.url(QStringLiteral("/gone")));
    ASSERT_TRUE(gone.ok()) << failureText(gone).toStdString();
    EXPECT_EQ(gone.value().status, 404);
    EXPECT_EQ(gone.value().reasonPhrase, QStringLiteral("Not Found"));
    EXPECT_FALSE(gone.value().succeeded());
    EXPECT_EQ(gone.value().body, "no such page");
}

// A body past the limit stops the transfer while it arrives, with or without a declared length, and
// the failure names the limit. The server would go on for 2 GB.
TEST(HttpFetch, BodyPastTheLimitIsCutOffWhileItArrives)
{
    LocalHttpServer server;
    constexpr qsizetype endless = qsizetype{2'000'000'000};
    // The last argument chooses whether the length is declared up front; the chunked route makes
    // the limit act on bytes as they arrive.
    server.route(QStringLiteral("/declared"), HttpResponse::generated("", "x", endless, "text/plain", true));
    server.route(QStringLiteral("/chunked"), HttpResponse::generated("", "x", endless, "text/plain", false));
    // A body of exactly the limit is accepted, so the limit is inclusive.
    server.route(QStringLiteral("/exact"), HttpResponse::generated("", "y", limit, "text/plain", false));

    for (const char *path : {"/declared", "/chunked"}) {
        QElapsedTimer clock;
        clock.start();
        const HttpResult result = get(server.url(QString::fromLatin1(path)));
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, Kind::tooLarge) << path;
        EXPECT_TRUE(result.error().description.contains(QStringLiteral("larger than 1 MB")))
            << result.error().description.toStdString();
        // Finishing in under five seconds shows the transfer was stopped rather than read to its 2
        // GB end.
        EXPECT_LT(clock.elapsed(), 5000) << path;
    }
    const HttpResult exact = get(server.url(QStringLiteral("/exact")));
    ASSERT_TRUE(exact.ok()) << failureText(exact).toStdString();
    EXPECT_EQ(exact.value().body.size(), limit);
}

TEST(HttpFetch, HeadAnswersWhateverLengthItDeclares)
{
    LocalHttpServer server;
    // Five billion bytes is far past the limit, but a HEAD answer carries no body, so only the
    // headers are read.
    server.route(QStringLiteral("/big"),
                 HttpResponse::generated("", "x", qsizetype{5'000'000'000}, "application/octet-stream"));
    const HttpResult head = waitForValue(HttpFetch::head(
        platform::networkAccessManager(), QNetworkRequest(server.url(QStringLiteral("/big")))));
    ASSERT_TRUE(head.ok()) << failureText(head).toStdString();
    EXPECT_EQ(head.value().status, 200);
}

TEST(HttpFetch, FailuresWithoutAnAnswerAreDescribed)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/silent"), HttpResponse::silent());

    // A 500 ms timeout against a route that never answers is reported as "within 0.5 seconds".
    const HttpResult silent = get(server.url(QStringLiteral("/silent")), limit, 500);
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error().kind, Kind::timedOut);
    EXPECT_TRUE(silent.error().description.contains(QStringLiteral("within 0.5 seconds")))
        << silent.error().description.toStdString();

    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused.
    const HttpResult refused = get(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, Kind::noAnswer);
    EXPECT_EQ(refused.error().networkError, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(refused.error().description.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << refused.error().description.toStdString();

    // A relative address is rejected before any request goes out, which the empty request list on
    // the server confirms.
    const HttpResult relative = get(QUrl(QStringLiteral("/relative")));
    ASSERT_FALSE(relative.ok());
    EXPECT_EQ(relative.error().kind, Kind::invalidAddress);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/relative")).isEmpty());
}

TEST(HttpFetch, SizesReadAsPeopleWriteThem)
{
    // Each size is written in the largest unit it fills exactly, with thousands separators:
    // 1,500,000 is not a whole number of megabytes, so it reads "1,500 KB"; 1,500 is not whole
    // kilobytes, so "1,500 bytes"; one byte is singular.
    const std::pair<qsizetype, const char *> cases[] = {{10'000'000, "10 MB"},   {1'000'000'000, "1,000 MB"},
                                                        {500'000, "500 KB"},     {1'500, "1,500 bytes"},
                                                        {1'500'000, "1,500 KB"}, {1, "1 byte"},
                                                        {0, "0 bytes"}};
    for (const auto &[bytes, text] : cases) {
        EXPECT_EQ(HttpFetch::describeSize(bytes), QString::fromLatin1(text)) << bytes;
    }
}
