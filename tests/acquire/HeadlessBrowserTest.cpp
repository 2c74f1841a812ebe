#include "acquire/HeadlessBrowser.h"
#include "platform/ResourceFolder.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace brevora;
using namespace brevora::test;
using Kind = WebContentError::Kind;

namespace {

const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages");

WebContentResult readPage(HeadlessBrowser &browser, const QString &address)
{
    std::optional<WebContentResult> outcome;
    QCoro::waitFor([&]() -> QCoro::Task<> { outcome = co_await browser.fetchWebContent(address); }());
    return *outcome;
}

WebContentResult readPage(const QString &address)
{
    HeadlessBrowser browser;
    return readPage(browser, address);
}

QString expectedTitle(const QString &page)
{
    QFile metadata(corpus + QLatin1Char('/') + page + QStringLiteral("/expected-metadata.json"));
    EXPECT_TRUE(metadata.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(metadata.readAll()).object().value(QLatin1String("title")).toString();
}

const QByteArray articleBody =
    "<article><h1>Reading in the dark</h1>"
    "<p>Owls see well at night because their eyes gather much more light than ours, and the rods of their "
    "retinas outnumber the cones many times over. This paragraph is long enough to count as an article.</p>"
    "<p>They also hear their prey: their ears sit at different heights, so a sound reaches one ear a little "
    "before the other, and the bird can place it in the dark without seeing it at all.</p></article>";

QByteArray articlePage(const QByteArray &title, const QByteArray &extraHead = {},
                       const QByteArray &extraBody = {})
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>" + extraHead +
           "</head><body>" + extraBody + articleBody + "</body></html>";
}

class CorpusServer : public testing::Test
{
protected:
    void SetUp() override { server.serveFolder(QStringLiteral("/pages"), corpus); }
    QString pageAddress(const QString &page) const
    {
        return server.url(QStringLiteral("/pages/") + page + QStringLiteral("/source.html")).toString();
    }
    LocalHttpServer server;
};

} // namespace

TEST_F(CorpusServer, ReadsTheArticleAsHtmlWithItsLanguage)
{
    const struct
    {
        const char *page;
        const char *lang;
    } cases[] = {{"heise", "de"},
                 {"liberation-1", "fr"},
                 {"parsely-metadata", "en"},
                 {"qq", "en"},
                 {"telegraph", "en-GB"}};
    for (const auto &[page, lang] : cases) {
        const WebContentResult result = readPage(pageAddress(QString::fromLatin1(page)));
        ASSERT_TRUE(result.ok()) << page << ": " << result.error().description.toStdString();
        EXPECT_EQ(result.value().lang, QString::fromLatin1(lang)) << page;
        EXPECT_EQ(result.value().title, expectedTitle(QString::fromLatin1(page))) << page;
        EXPECT_TRUE(result.value().content.contains(QStringLiteral("<p"))) << page;
    }
}

TEST_F(CorpusServer, SeveralReadsAtOnceEachGetTheirOwnResult)
{
    const QStringList pages{QStringLiteral("heise"), QStringLiteral("lemonde-1"), QStringLiteral("wikipedia"),
                            QStringLiteral("ars-1")};
    QList<std::optional<WebContentResult>> results(pages.size());
    std::vector<std::unique_ptr<HeadlessBrowser>> browsers;
    std::vector<QCoro::Task<>> reads;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        browsers.push_back(std::make_unique<HeadlessBrowser>());
        reads.push_back([](HeadlessBrowser *browser, QString address,
                           std::optional<WebContentResult> *out) -> QCoro::Task<> {
            *out = co_await browser->fetchWebContent(address);
        }(browsers.back().get(), pageAddress(pages.at(i)), &results[i]));
    }
    for (QCoro::Task<> &read : reads) {
        QCoro::waitFor(read);
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        ASSERT_TRUE(results.at(i)->ok()) << pages.at(i).toStdString();
        EXPECT_EQ(results.at(i)->value().title, expectedTitle(pages.at(i)));
    }
}

TEST(HeadlessBrowser, HostilePageIsReadWithoutDialogsWindowsDownloadsOrDecorations)
{
    LocalHttpServer server;
    const QByteArray hostileScript =
        "<script>"
        "alert('stop'); confirm('sure?'); prompt('name?');"
        "window.open('/popup');"
        "document.addEventListener('DOMContentLoaded', () => {"
        "  const a = document.createElement('a'); a.href = '/download'; a.download = 'x';"
        "  document.body.appendChild(a); a.click();"
        "  const audio = document.querySelector('audio'); audio && audio.play();"
        "});</script>"
        "<link rel=\"stylesheet\" href=\"/style.css\">"
        "<style>@font-face { font-family: X; src: url(/font.woff2); } body { font-family: X; }"
        "</style>";
    server.route(
        QStringLiteral("/hostile"),
        HttpResponse::html(articlePage("Hostile", hostileScript,
                                       "<img src=\"/image.png\"><audio src=\"/sound.ogg\" autoplay></audio>"
                                       "<video src=\"/film.mp4\" autoplay></video>")));
    server.route(QStringLiteral("/download"),
                 HttpResponse::text("payload", "application/octet-stream")
                     .header("Content-Disposition", "attachment; filename=x.bin"));

    const WebContentResult result = readPage(server.url(QStringLiteral("/hostile")).toString());
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result.value().title, QStringLiteral("Hostile"));
    for (const char *path :
         {"/popup", "/image.png", "/style.css", "/font.woff2", "/sound.ogg", "/film.mp4"}) {
        EXPECT_TRUE(server.requestsTo(QString::fromLatin1(path)).isEmpty()) << path;
    }
}

TEST(HeadlessBrowser, PagesWithFramesEnd)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/framed"),
                 HttpResponse::html(articlePage("Framed", {},
                                                "<iframe src=\"/inner\"></iframe><iframe src=\"/silent\">"
                                                "</iframe><iframe src=\"https://ads.invalid/\"></iframe>")));
    server.route(QStringLiteral("/inner"), HttpResponse::html(articlePage("Inner")));
    server.route(QStringLiteral("/silent"), HttpResponse::html("<p>tiny</p>"));
    server.route(QStringLiteral("/frameset"),
                 HttpResponse::html("<html><head><title>Frames</title></head><frameset cols=\"50%,50%\">"
                                    "<frame src=\"/inner\"><frame src=\"/inner\"></frameset></html>"));

    const WebContentResult framed = readPage(server.url(QStringLiteral("/framed")).toString());
    ASSERT_TRUE(framed.ok()) << framed.error().description.toStdString();
    EXPECT_EQ(framed.value().title, QStringLiteral("Framed"));

    // The article lives only in the frames; the top document has none to give.
    const WebContentResult frameset = readPage(server.url(QStringLiteral("/frameset")).toString());
    ASSERT_FALSE(frameset.ok());
    EXPECT_EQ(frameset.error().kind, Kind::noArticle);
}

TEST(HeadlessBrowser, PageWithoutAnArticleEndsWithAnError)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/empty"),
                 HttpResponse::html("<html><head><title>Nothing</title></head><body></body></html>"));
    const WebContentResult result = readPage(server.url(QStringLiteral("/empty")).toString());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::noArticle) << result.error().description.toStdString();
}

TEST(HeadlessBrowser, InvalidAddressesFailAtOnceAndLoadNothing)
{
    LocalHttpServer server;
    for (const QString &address :
         {QString(), QStringLiteral("not a url"), QStringLiteral("/relative/page"),
          QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/file"),
          QStringLiteral("javascript:alert(1)")}) {
        const WebContentResult result = readPage(address);
        ASSERT_FALSE(result.ok()) << address.toStdString();
        EXPECT_EQ(result.error().kind, Kind::invalidURL) << address.toStdString();
        EXPECT_TRUE(result.error().description.startsWith(QStringLiteral("Invalid URL")));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HeadlessBrowser, LoadFailuresAndTimeOutsEnd)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/gone"), HttpResponse::html("<p>gone</p>", 404));
    server.route(QStringLiteral("/silent"), HttpResponse::silent());
    server.route(QStringLiteral("/slow-script"),
                 HttpResponse::html(articlePage("Slow", "<script src=\"/silent\"></script>")));

    QString closedAddress;
    {
        LocalHttpServer closed;
        closedAddress = closed.url(QStringLiteral("/closed")).toString();
    }
    // The description names the address and the cause in words, never the engine's error page markup.
    const struct
    {
        QString address;
        QString cause;
    } failures[] = {
        {closedAddress, QStringLiteral("connection refused")},
        {server.url(QStringLiteral("/gone")).toString(), QStringLiteral("HTTP status 404")},
    };
    for (const auto &[address, cause] : failures) {
        const WebContentResult failed = readPage(address);
        ASSERT_FALSE(failed.ok()) << address.toStdString();
        const QString description = failed.error().description;
        EXPECT_EQ(failed.error().kind, Kind::loadFailed) << description.toStdString();
        EXPECT_TRUE(description.contains(address)) << description.toStdString();
        EXPECT_TRUE(description.contains(cause, Qt::CaseInsensitive)) << description.toStdString();
        EXPECT_FALSE(description.contains(QLatin1Char('<')) ||
                     description.contains(QLatin1String("jscontent")))
            << description.toStdString();
    }

    for (const char *path : {"/silent", "/slow-script"}) {
        HeadlessBrowser browser;
        browser.setLoadTimeout(std::chrono::milliseconds(1500));
        const WebContentResult result = readPage(browser, server.url(QString::fromLatin1(path)).toString());
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, Kind::timedOut) << path;
    }
}

TEST(HeadlessBrowser, WithoutReadabilityJsTheScriptFails)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/article"), HttpResponse::html(articlePage("Article")));
    QTemporaryDir emptyResources;
    platform::setResourceFolder(emptyResources.path());
    testing::internal::CaptureStdout();
    const WebContentResult result = readPage(server.url(QStringLiteral("/article")).toString());
    const std::string printed = testing::internal::GetCapturedStdout();
    platform::setResourceFolder({});

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::scriptFailed);
    EXPECT_TRUE(result.error().description.contains(QStringLiteral("Readability is not defined")));
    EXPECT_EQ(printed, "Can't find Readability.js\n");
}

TEST(ScriptAnswer, NeedsStringTitleAndContent)
{
    const struct
    {
        const char *answer;
        std::optional<WebViewResult> expected;
    } cases[] = {
        {R"({"title":"T","content":"<p>c</p>","lang":"de","byline":null})",
         WebViewResult{QStringLiteral("T"), QStringLiteral("de"), QStringLiteral("<p>c</p>")}},
        {R"({"title":"T","content":"c","lang":null})",
         WebViewResult{QStringLiteral("T"), QStringLiteral("en"), QStringLiteral("c")}},
        {R"({"title":"T","content":"c"})",
         WebViewResult{QStringLiteral("T"), QStringLiteral("en"), QStringLiteral("c")}},
        {R"({"title":"T"})", std::nullopt},
        {R"({"title":1,"content":"c"})", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &[answer, expected] : cases) {
        const WebContentResult result = webViewResultFromScriptAnswer(QString::fromUtf8(answer));
        ASSERT_EQ(result.ok(), expected.has_value()) << answer;
        if (expected) {
            EXPECT_EQ(result.value(), *expected) << answer;
        } else {
            EXPECT_EQ(result.error().kind, Kind::invalidAnswer) << answer;
        }
    }
}
