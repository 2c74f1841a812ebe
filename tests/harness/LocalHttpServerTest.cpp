/*
 * Checks the network set-up every test process runs under: requests for outside hosts are refused,
 * and a LocalHttpServer on the loopback address answers routed paths, records each request it
 * receives and can stream a body in separate pieces. The last test maps chosen outside hosts onto
 * that server and checks that any other host is still refused, and refused quickly.
 */
#include "tests/support/LocalHttpServer.h"
#include "base/NetworkAccess.h"
#include "tests/support/RewritingAccessManager.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace brevora::test;

namespace {

// Sends a GET through the process-wide access manager, suspends until the reply finishes and
// returns the whole body; the unique_ptr deletes the reply when the coroutine ends.
QCoro::Task<QByteArray> get(QUrl url)
{
    QNetworkRequest request(url);
    std::unique_ptr<QNetworkReply> reply(brevora::platform::networkAccessManager().get(request));
    co_await reply.get();
    co_return reply->readAll();
}

} // namespace

// Tests never leave the machine: from the start of every test process, a request for an outside host is
// refused here, whether or not the test maps any host.
TEST(TestProcess, RefusesOutsideHostsFromTheStart)
{
    QNetworkRequest request(QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc")));
    std::unique_ptr<QNetworkReply> reply(brevora::platform::networkAccessManager().get(request));
    // waitFor runs an event loop until the reply finishes, so the test body can stay synchronous.
    QCoro::waitFor(qCoro(reply.get()).waitForFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::ConnectionRefusedError);
    // The reply's address is on the loopback host, so the request was pointed at the local machine
    // rather than sent out.
    EXPECT_EQ(reply->url().host(), QStringLiteral("127.0.0.1"));
}

TEST(LocalHttpServer, AnswersRoutesAndRecordsRequests)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/hello"), HttpResponse::text("world"));
    // The query string is not part of the route: "/hello?x=1" still matches "/hello", and the
    // recorded path below has no query.
    EXPECT_EQ(QCoro::waitFor(get(server.url(QStringLiteral("/hello?x=1")))), "world");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().path(), QStringLiteral("/hello"));
    // A path with no route gets the body "not found".
    EXPECT_EQ(QCoro::waitFor(get(server.url(QStringLiteral("/missing")))), "not found");
}

TEST(LocalHttpServer, StreamsChunksSeparately)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/stream"), HttpResponse::streamed({"a", "b", "c"}, "text/event-stream", 50));
    QNetworkRequest request(server.url(QStringLiteral("/stream")));
    std::unique_ptr<QNetworkReply> reply(brevora::platform::networkAccessManager().get(request));
    QList<QByteArray> pieces;
    // Each readyRead appends only what has arrived so far, so three separate pieces show that the
    // chunks were delivered as three separate reads, not as one joined body.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { pieces.append(reply->readAll()); });
    QCoro::waitFor(qCoro(reply.get()).waitForFinished());
    EXPECT_EQ(pieces, (QList<QByteArray>{"a", "b", "c"}));
}

TEST(RewritingAccessManager, MapsOutsideHostsAndRefusesOthers)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/watch"), HttpResponse::html("<title>video</title>"));
    mapOutsideHostsTo({QStringLiteral("www.youtube.com")}, server.url());
    EXPECT_EQ(QCoro::waitFor(get(QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc")))),
              "<title>video</title>");
    // The mapped request carries the host it was first addressed to in an x-original-host header.
    EXPECT_EQ(server.requests().first().header("x-original-host"), "www.youtube.com");

    QElapsedTimer timer;
    timer.start();
    // A host that was not mapped gets an empty body, and the two-second bound shows it was refused
    // at once rather than left to time out.
    EXPECT_TRUE(QCoro::waitFor(get(QUrl(QStringLiteral("https://elsewhere.example/")))).isEmpty());
    EXPECT_LT(timer.elapsed(), 2000);
    // Puts the default access back, so later tests in the process see outside hosts refused again.
    resetNetworkAccess();
}
