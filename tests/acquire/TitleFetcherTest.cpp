/*
 * Tests fetching a web page's title from a local HTTP server. Each table case serves one response
 * at /page and expects either a title or a specific fetcher error, and every fetch must send the
 * browser user agent. Further tests cover addresses that are not HTTP URLs, a refused connection
 * whose error carries only the client's text, and a page over the size limit.
 */
#include "acquire/TitleFetcher.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using brevora::fetchPageTitle;
using brevora::TitleFetcherError;
using namespace brevora::test;

QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// One page the server answers, and what fetching it must give: a title or a fetcher error.
struct TitleCase
{
    const char *name;
    HttpResponse response;
    std::variant<const char *, TitleFetcherError> expected;
};

void PrintTo(const TitleCase &titleCase, std::ostream *out)
{
    *out << titleCase.name;
}

// Shorthand for a body with an explicit content type, defaulting to status 200.
HttpResponse typed(const QByteArray &body, const QByteArray &contentType, int status = 200)
{
    return HttpResponse::text(body, contentType, status);
}

// QCoro::waitFor needs a default-constructible result, which Result is not.
brevora::Result<QString, brevora::TitleFetchFailure> fetch(const QString &address)
{
    std::optional<brevora::Result<QString, brevora::TitleFetchFailure>> result;
    QCoro::waitFor([&]() -> QCoro::Task<> { result = co_await fetchPageTitle(address); }());
    return std::move(*result);
}

class PageTitle : public testing::TestWithParam<TitleCase>
{
};

} // namespace

TEST_P(PageTitle, FetchedOrRefused)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/page"), GetParam().response);
    // Requested only by the redirect case.
    server.route(QStringLiteral("/target"), HttpResponse::html("<title>Where it went</title>"));
    const auto result = fetch(server.url(QStringLiteral("/page")).toString());

    if (const auto *title = std::get_if<const char *>(&GetParam().expected)) {
        // The streamed description is evaluated only when the assertion fails, which is exactly
        // when result holds an error.
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        EXPECT_EQ(result.value(), QString::fromUtf8(*title));
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().fetcherError(), std::get<TitleFetcherError>(GetParam().expected));
    }
    // The request must reach the server even for refused answers, and must carry the browser user
    // agent.
    ASSERT_FALSE(server.requestsTo(QStringLiteral("/page")).isEmpty());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/page")).first().header("user-agent"),
              QByteArray(brevora::browserUserAgent));
}

// Whitespace inside the title collapses, only the first title counts, and a byte order mark is
// skipped. The body is read as UTF-8 whatever charset the header names, so an ASCII title passes
// but a single-byte é makes the data invalid. Statuses 404, 500 and even 204 are invalid
// responses. Any type other than text/html, or no type at all, is invalid data, and a blank or
// absent title is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTitle,
    testing::Values(
        TitleCase{"title_on_several_lines",
                  HttpResponse::html("<html><head><title>\n  A  long\n\ttitle \n</title>"), "A long title"},
        TitleCase{"first_title_wins", HttpResponse::html("<title>One</title><svg><title>Two</title></svg>"),
                  "One"},
        TitleCase{"entities_and_utf8",
                  HttpResponse::html("<title>Caf\xc3\xa9 &amp; \xe6\x97\xa5\xe6\x9c\xac</title>"),
                  "Caf\u00e9 & \u65e5\u672c"},
        TitleCase{"utf8_byte_order_mark", HttpResponse::html("\xEF\xBB\xBF<title>Marked</title>"), "Marked"},
        TitleCase{"charset_parameter_ignored", typed("<title>Hi</title>", "text/html; charset=iso-8859-1"),
                  "Hi"},
        TitleCase{"redirect_to_a_page", HttpResponse::redirect("/target"), "Where it went"},
        TitleCase{"not_found", typed("<title>Missing</title>", "text/html", 404),
                  TitleFetcherError::invalidResponse},
        TitleCase{"server_error", typed("<title>Oops</title>", "text/html", 500),
                  TitleFetcherError::invalidResponse},
        TitleCase{"no_content_status", typed("", "text/html", 204), TitleFetcherError::invalidResponse},
        TitleCase{"plain_text_holding_html", typed("<title>Hidden</title>", "text/plain"),
                  TitleFetcherError::invalidData},
        TitleCase{"xhtml_type", typed("<title>X</title>", "application/xhtml+xml"),
                  TitleFetcherError::invalidData},
        TitleCase{"no_content_type", HttpResponse{}, TitleFetcherError::invalidData},
        TitleCase{"single_byte_charset", typed("<title>Caf\xe9</title>", "text/html; charset=iso-8859-1"),
                  TitleFetcherError::invalidData},
        TitleCase{"blank_title", HttpResponse::html("<title>  \n </title><p>text</p>"),
                  TitleFetcherError::titleNotFound},
        TitleCase{"no_title", HttpResponse::html("<p>no title here</p>"), TitleFetcherError::titleNotFound},
        TitleCase{"empty_body", HttpResponse::html(""), TitleFetcherError::titleNotFound}),
    [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

TEST(PageTitle, AddressesThatAreNotHttpUrls)
{
    // Empty text, text with no scheme, a space in the host and a relative path are all reported as
    // invalid URLs.
    for (const char *address : {"", "not a url", "http://exa mple.com/", "/relative/path"}) {
        const auto result = fetch(QString::fromUtf8(address));
        ASSERT_FALSE(result.ok()) << address;
        EXPECT_EQ(result.error().fetcherError(), TitleFetcherError::invalidURL) << address;
    }
    // Another scheme cannot give an HTTP answer, and the file is not read.
    const auto file = fetch(QStringLiteral("file:///etc/hostname"));
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().fetcherError(), TitleFetcherError::invalidResponse);
}

TEST(PageTitle, TransportFailuresCarryTheClientsText)
{
    // A port that was free a moment ago refuses the connection.
    quint16 closedPort = 0;
    {
        // Listening without a port lets the system pick a free one. The probe closes when this
        // scope ends, so nothing is listening on that port afterwards.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const auto refused = fetch(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort));
    ASSERT_FALSE(refused.ok());
    // A transport failure is not one of the fetcher's own errors, so only the description, taken
    // from the network client, explains it.
    EXPECT_FALSE(refused.error().fetcherError().has_value());
    EXPECT_FALSE(refused.error().description().isEmpty());
}

TEST(PageTitle, PageLargerThanTheLimitFailsNamingIt)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/big"),
                 HttpResponse::generated("<html><head><title>Big</title></head><body>", "<p>text</p>",
                                         50'000'000, "text/html; charset=utf-8", false));
    const auto result = fetch(server.url(QStringLiteral("/big")).toString());
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().fetcherError().has_value());
    EXPECT_TRUE(result.error().description().contains(QStringLiteral("larger than 10 MB")))
        << result.error().description().toStdString();
}
