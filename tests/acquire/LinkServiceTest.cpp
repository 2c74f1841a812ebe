/*
 * Tests the link service's two jobs: deciding whether pasted text is a web address, and following
 * that address over HTTP to its final location. acceptedLink is checked against a table of texts
 * that must either be normalised or refused outright. getFinalURL runs against a local server that
 * records every request, so the tests check both the address returned and what was sent.
 */
#include "acquire/LinkService.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

using brevora::LinkService;
using namespace brevora::test;

namespace {

struct LinkCase
{
    // The exact pasted text, with no trimming applied before the check.
    const char *text;
    // The normalised address acceptedLink must give, or nullopt when the text must be refused.
    std::optional<const char *> link;
};

class LinkText : public testing::TestWithParam<LinkCase>
{
};

// Runs the lookup to completion on the spot. nullopt means no response was received at all.
std::optional<QString> resolve(const QString &link)
{
    std::optional<QString> resolved;
    QCoro::waitFor([&]() -> QCoro::Task<> { resolved = co_await LinkService::getFinalURL(link); }());
    return resolved;
}

} // namespace

TEST_P(LinkText, AcceptsOnlyWebAddressesAsTheyAre)
{
    const std::optional<QString> link = LinkService::acceptedLink(QString::fromUtf8(GetParam().text));
    if (GetParam().link) {
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(*link, QString::fromUtf8(*GetParam().link));
    } else {
        EXPECT_FALSE(link.has_value()) << link->toStdString();
    }
}

// Scheme and host are lowercased while the path keeps its case, and an international host and path
// come back in their encoded ASCII form. Anything that is not a bare http or https address is
// refused rather than trimmed, including text with surrounding words or whitespace.
INSTANTIATE_TEST_SUITE_P(
    Texts, LinkText,
    testing::Values(LinkCase{"https://example.com/a?b=1#c", "https://example.com/a?b=1#c"},
                    LinkCase{"HTTPS://Example.COM/Path", "https://example.com/Path"},
                    LinkCase{"http://example.com", "http://example.com"},
                    LinkCase{"https://例え.jp/記事", "https://xn--r8jz45g.jp/%E8%A8%98%E4%BA%8B"},
                    LinkCase{"example.com/article", std::nullopt},
                    LinkCase{"ftp://example.com/file", std::nullopt},
                    LinkCase{"mailto:someone@example.com", std::nullopt},
                    LinkCase{"file:///etc/passwd", std::nullopt},
                    LinkCase{"https://example.com/a page", std::nullopt},
                    LinkCase{"read this https://example.com", std::nullopt},
                    LinkCase{" https://example.com", std::nullopt},
                    LinkCase{"https://example.com\n", std::nullopt}, LinkCase{"", std::nullopt}));

TEST(LinkService, FinalAddressFollowsRedirectsAndKeepsErrorStatuses)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/first"), HttpResponse::redirect("/second", 301));
    server.route(QStringLiteral("/second"), HttpResponse::redirect("/article?id=7", 302));
    server.route(QStringLiteral("/article"), HttpResponse::html("<p>article</p>"));
    server.route(QStringLiteral("/broken"), HttpResponse::text("failed", "text/plain", 500));
    // A HEAD answer states the length of a body it never sends; a large one is no reason to refuse.
    server.route(QStringLiteral("/large"),
                 HttpResponse::generated("", "x", qsizetype{3'000'000'000}, "video/mp4"));

    EXPECT_EQ(resolve(server.url(QStringLiteral("/large")).toString()),
              server.url(QStringLiteral("/large")).toString());
    // Two redirects, a 301 then a 302, are followed to the article, and the query string is kept.
    EXPECT_EQ(resolve(server.url(QStringLiteral("/first")).toString()),
              server.url(QStringLiteral("/article?id=7")).toString());
    // An unrouted path and a 500 are still answers, so the requested address comes back rather
    // than none.
    EXPECT_EQ(resolve(server.url(QStringLiteral("/missing")).toString()),
              server.url(QStringLiteral("/missing")).toString());
    EXPECT_EQ(resolve(server.url(QStringLiteral("/broken")).toString()),
              server.url(QStringLiteral("/broken")).toString());
    // Every request, redirects included, must be a HEAD, so no body is ever fetched.
    for (const HttpRequest &request : server.requests()) {
        EXPECT_EQ(request.method, "HEAD");
    }
}

TEST(LinkService, FinalAddressNeverCarriesAUserNameOrPassword)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/article"), HttpResponse::html("<p>article</p>"));
    const QString plain = server.url(QStringLiteral("/article")).toString();
    QUrl withCredentials = server.url(QStringLiteral("/article"));
    withCredentials.setUserInfo(QStringLiteral("reader:s3cret"));

    // The credentials are stripped before sending, so the server sees exactly one request with no
    // Authorization header, and the result carries no user info.
    EXPECT_EQ(resolve(withCredentials.toString()), plain);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("authorization"), QByteArray());

    // A redirect whose target adds credentials is stripped the same way.
    server.route(QStringLiteral("/sign-in"), HttpResponse::redirect(withCredentials.toEncoded()));
    EXPECT_EQ(resolve(server.url(QStringLiteral("/sign-in")).toString()), plain);
    // Text that is not a link passes through withoutUserInfo unchanged.
    EXPECT_EQ(LinkService::withoutUserInfo(QStringLiteral("not a link")), QStringLiteral("not a link"));
}

TEST(LinkService, NoResponseGivesNone)
{
    // None of these gets an HTTP answer: text that is no URL, a host under the reserved .invalid
    // domain that never resolves, and local port 1.
    EXPECT_FALSE(resolve(QStringLiteral("not a link at all")).has_value());
    EXPECT_FALSE(resolve(QStringLiteral("http://unresolvable-host.invalid/page")).has_value());
    EXPECT_FALSE(resolve(QStringLiteral("http://127.0.0.1:1/closed-port")).has_value());
}
