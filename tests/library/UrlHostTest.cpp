#include "library/UrlHost.h"
#include "library/LibraryIndex.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace brevora {
namespace {

// Reading the host straight from the bytes must never disagree with QUrl; when in doubt it declines.
void expectAgreesWithQUrl(const QByteArray &url)
{
    const QString expected = urlHost(QString::fromUtf8(url));
    if (const std::optional<QByteArrayView> plain = plainUrlHost(url)) {
        EXPECT_EQ(QString::fromUtf8(*plain), expected) << url.toStdString();
    }
    LibraryIndex index;
    EXPECT_EQ(index.siteOf(url), expected) << url.toStdString();
}

TEST(UrlHost, PlainAddressesAreReadDirectlyAndEveryOtherFormAsQUrlReadsIt)
{
    const struct
    {
        const char *url;
        bool plain;
    } cases[] = {
        {"https://www.example.com/articles/1?page=2#top", true},
        {"http://a.b-c.example", true},
        {"https://example.com/it's(fine)!*;=,+$&~_.@:/?x", true},
        {"https://example.com/a%20b", true},
        {"https://example.com.", false},
        {"https://Example.com/", false},
        {"HTTPS://example.com/", false},
        {"https://user:pass@example.com/", false},
        {"https://example.com:8080/", false},
        {"https://example.com:99999/", false},
        {"https://127.0.0.1/", false},
        {"https://1.2.3/", false},
        {"https://0x7f.1/", false},
        {"https://[::1]/", false},
        {"https://xn--bcher-kva.de/", false},
        {"https://b\xC3\xBC"
         "cher.de/",
         false},
        {"https://a..b/", false},
        {"https://-a.example/", false},
        {"https://a-.example/", false},
        {"https://example.com/a b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%2", false},
        {"https://example.com/a#b#c", false},
        {"https://example.com/[x]", false},
        {"https://example.com/a|b", false},
        {"https://example.com/\xC3\xA9t\xC3\xA9", false},
        {"https://", false},
        {"https:///path", false},
        {"mailto:someone@example.com", false},
        {"file:///home/user/page.html", false},
        {"example.com/page", false},
        {"", false},
        {"\xFF\xFE://x", false},
    };
    for (const auto &[url, plain] : cases) {
        EXPECT_EQ(plainUrlHost(QByteArrayView(url)).has_value(), plain) << url;
        expectAgreesWithQUrl(QByteArray(url));
    }
}

TEST(UrlHost, RandomAddressesAgreeWithQUrl)
{
    const QList<QByteArray> schemes = {"https", "http", "HTTP", "a+b.c-d", "1x", "", "h\xC3\xBC"};
    const QList<QByteArray> separators = {"://", "://", "://", ":/", ":"};
    const QList<QByteArray> labels = {"a",   "www",  "example", "xn--bcher-kva", "-a", "a-",       "1",
                                      "255", "0x7f", "Ex",      "a--b",          "",   "\xC3\xBC", "ab_c",
                                      "a b", "%41"};
    const QList<QByteArray> authorityExtras = {"", "", "", ":80", ":", ":x", "u@", "u:p@", "[::1]", "."};
    const QList<QByteArray> pieces = {"/", "a", "?",        "#",    "%20", "%2", "%g1", " ", "\"", "<",
                                      "|", "{", "[",        "]",    "\\",  "^",  "`",   "'", "!",  "@",
                                      ":", "~", "\xC3\xA9", "\x7F", "\t",  "&=", "+",   "//"};
    QRandomGenerator random(7);
    const auto pick = [&random](const QList<QByteArray> &from) {
        return from.at(random.bounded(int(from.size())));
    };
    for (int round = 0; round < 20000; ++round) {
        QByteArray url = pick(schemes) + pick(separators);
        if (random.bounded(4) == 0) {
            url += pick(authorityExtras);
        }
        for (int count = 1 + random.bounded(4); count > 0; --count) {
            url += pick(labels);
            if (count > 1) {
                url += '.';
            }
        }
        if (random.bounded(3) == 0) {
            url += pick(authorityExtras);
        }
        for (int count = random.bounded(6); count > 0; --count) {
            url += pick(pieces);
        }
        expectAgreesWithQUrl(url);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace brevora
