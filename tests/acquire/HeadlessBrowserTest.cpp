/*
 * Tests reading pages through HeadlessBrowser against a local HTTP server: a folder of saved pages
 * with their expected titles, and routes made up per test. They cover several reads at once, pages
 * that try dialogs, windows, downloads, frames and subresources, reuse of the shared extraction
 * page pool, error kinds and their descriptions, size limits with the memory they cost, and the
 * text and script answer checks behind a read. readPage runs a read's coroutine to its end on the
 * event loop so that each test can be written in order.
 */
#include "acquire/HeadlessBrowser.h"
#include "acquire/ExtractionPagePool.h"
#include "acquire/ReadableText.h"
#include "platform/ResourceFolder.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

using namespace brevora;
using namespace brevora::test;
using Kind = WebContentError::Kind;

namespace {

// Each page folder holds a source.html and an expected-metadata.json.
const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages");

WebContentResult readPage(HeadlessBrowser &browser, const QString &address)
{
    std::optional<WebContentResult> outcome;
    // waitFor runs the event loop until the task ends, and the task assigns outcome before it
    // ends, so outcome holds a value when it is dereferenced.
    QCoro::waitFor([&]() -> QCoro::Task<> { outcome = co_await browser.fetchWebContent(address); }());
    return *outcome;
}

WebContentResult readPage(const QString &address)
{
    HeadlessBrowser browser;
    return readPage(browser, address);
}

// If the file won't open, the failure is recorded and an empty title comes back, so the comparison
// after it fails as well.
QString expectedTitle(const QString &page)
{
    QFile metadata(corpus + QLatin1Char('/') + page + QStringLiteral("/expected-metadata.json"));
    EXPECT_TRUE(metadata.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(metadata.readAll()).object().value(QLatin1String("title")).toString();
}

// Two long paragraphs under a heading, so readability takes it as an article. It is also placed
// inside a JavaScript template literal, so it holds no backquote.
const QByteArray articleBody =
    "<article><h1>Reading in the dark</h1>"
    "<p>Owls see well at night because their eyes gather much more light than ours, and the rods of their "
    "retinas outnumber the cones many times over. This paragraph is long enough to count as an article.</p>"
    "<p>They also hear their prey: their ears sit at different heights, so a sound reaches one ear a little "
    "before the other, and the bird can place it in the dark without seeing it at all.</p></article>";

QByteArray articlePage(const QByteArray &title, const QByteArray &extraHead = {},
                       const QByteArray &extraBody = {})
{
    // extraHead goes just before </head>, and extraBody goes before the article inside <body>.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>" + extraHead +
           "</head><body>" + extraBody + articleBody + "</body></html>";
}

class CorpusServer : public testing::Test
{
protected:
    // Serves the saved page folders under /pages.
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
        // Each case expects the language its page declares, and the title stored beside it.
        const WebContentResult result = readPage(pageAddress(QString::fromLatin1(page)));
        ASSERT_TRUE(result.ok()) << page << ": " << result.error().description.toStdString();
        EXPECT_EQ(result.value().lang, QString::fromLatin1(lang)) << page;
        EXPECT_EQ(result.value().title, expectedTitle(QString::fromLatin1(page))) << page;
        EXPECT_TRUE(result.value().content.contains(QStringLiteral("<p"))) << page;
    }
}

TEST_F(CorpusServer, SeveralReadsAtOnceEachGetTheirOwnResult)
{
    // Each of the four reads has its own browser, and all of them are started before any is waited
    // on.
    const QStringList pages{QStringLiteral("heise"), QStringLiteral("lemonde-1"), QStringLiteral("wikipedia"),
                            QStringLiteral("ars-1")};
    QList<std::optional<WebContentResult>> results(pages.size());
    std::vector<std::unique_ptr<HeadlessBrowser>> browsers;
    std::vector<QCoro::Task<>> reads;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        browsers.push_back(std::make_unique<HeadlessBrowser>());
        // The coroutine takes its inputs as parameters rather than captures: parameters are copied
        // into the coroutine frame, while captures would live in the lambda object, which ends
        // with this statement.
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
        // Each result is checked against its own page's title, so answers that got swapped between
        // reads would fail here.
        EXPECT_EQ(results.at(i)->value().title, expectedTitle(pages.at(i)));
    }
}

TEST(HeadlessBrowser, HostilePageIsReadWithoutDialogsWindowsDownloadsOrDecorations)
{
    LocalHttpServer server;
    // The script tries dialogs, a popup, a download click and audio, while the head links a
    // stylesheet and a font.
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
    // None of the popup, the subresources or the media may be requested: the read must fetch only
    // the page itself.
    for (const char *path :
         {"/popup", "/image.png", "/style.css", "/font.woff2", "/sound.ogg", "/film.mp4"}) {
        EXPECT_TRUE(server.requestsTo(QString::fromLatin1(path)).isEmpty()) << path;
    }
}

TEST(HeadlessBrowser, PagesWithFramesEnd)
{
    LocalHttpServer server;
    // Two local frames and one on a host that can't resolve.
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
    // A frame's document is no part of the article, so it is never fetched.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/inner")).isEmpty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/silent")).isEmpty());

    // The article lives only in the frames; the top document has none to give.
    const WebContentResult frameset = readPage(server.url(QStringLiteral("/frameset")).toString());
    ASSERT_FALSE(frameset.ok());
    EXPECT_EQ(frameset.error().kind, Kind::noArticle);
}

// The page's own scripts still run, on a document that is never laid out: an article they build is read.
TEST(HeadlessBrowser, ArticleBuiltByThePagesScriptIsReadWithNothingLaidOut)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/built"),
                 HttpResponse::html("<!DOCTYPE html><html><head><title>Empty</title>"
                                    "<script src=\"/build.js\"></script></head><body></body></html>"));
    server.route(QStringLiteral("/build.js"),
                 HttpResponse::text("document.addEventListener('DOMContentLoaded', () => {"
                                    "  const holder = document.createElement('div');"
                                    "  holder.innerHTML = `" +
                                        articleBody +
                                        "`;"
                                        "  document.body.appendChild(holder);"
                                        "  document.title = 'Built, ' + holder.offsetHeight + ' pixels high';"
                                        "});",
                                    "text/javascript"));

    const WebContentResult result = readPage(server.url(QStringLiteral("/built")).toString());
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    // An offsetHeight of 0 shows the page was never laid out, and the title set by the script
    // shows the script ran before the page was read.
    EXPECT_EQ(result.value().title.toStdString(), "Built, 0 pixels high");
    EXPECT_TRUE(result.value().content.contains(QStringLiteral("Owls see well at night")));
}

// Runs the event loop until the pool has the given number of pages ready, or ten seconds have passed.
bool waitForReadyPages(std::size_t count)
{
    QElapsedTimer clock;
    clock.start();
    // Events are processed in slices of up to 50 ms, so the pool can return pages between checks.
    while (ExtractionPagePool::shared().readyCount() != count && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return ExtractionPagePool::shared().readyCount() == count;
}

// Keeps the event loop running for the given time instead of sleeping, so the pages' timers and
// the pool's work can run.
void waitFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Reads reuse the page of an earlier read, which must bring nothing of the site it read to the next: a
// timer the first page left behind never navigates anywhere, and the next read gets its own article.
TEST(HeadlessBrowser, ALaterReadReusesTheEarlierPageWithNothingLeftOfItsSite)
{
    LocalHttpServer server;
    server.route(
        QStringLiteral("/first"),
        HttpResponse::html(articlePage(
            "First", "<script>setTimeout(() => { location.href = '/left-behind'; }, 600);</script>")));
    server.route(QStringLiteral("/second"), HttpResponse::html(articlePage("Second")));
    server.route(QStringLiteral("/left-behind"), HttpResponse::html(articlePage("Left behind")));
    server.route(QStringLiteral("/broken"), HttpResponse::text("gone", "text/plain", 500));

    ExtractionPagePool &pool = ExtractionPagePool::shared();
    // Empties the pool so readyCount counts only the pages this test returns.
    pool.releaseIdle();
    const WebContentResult first = readPage(server.url(QStringLiteral("/first")).toString());
    ASSERT_TRUE(first.ok()) << first.error().description.toStdString();
    EXPECT_EQ(first.value().title, QStringLiteral("First"));
    // The page goes back to the pool after the read ends, so the test waits for it.
    ASSERT_TRUE(waitForReadyPages(1));

    // Longer than the first page's timer.
    waitFor(1000);
    const WebContentResult second = readPage(server.url(QStringLiteral("/second")).toString());
    ASSERT_TRUE(second.ok()) << second.error().description.toStdString();
    EXPECT_EQ(second.value().title, QStringLiteral("Second"));
    // The idle page was taken, so none is left ready while the second read is done.
    EXPECT_EQ(pool.readyCount(), std::size_t(0)) << "the second read took the idle page";
    // No request for /left-behind shows that the first page's timer was cleared when its page was
    // reused.
    for (const HttpRequest &request : server.requests()) {
        EXPECT_NE(request.path(), QStringLiteral("/left-behind"));
    }

    // A failed read's page is not kept.
    ASSERT_TRUE(waitForReadyPages(1));
    // Drops the page the second read gave back, so a kept failed page would show as a count of 1.
    pool.releaseIdle();
    EXPECT_FALSE(readPage(server.url(QStringLiteral("/broken")).toString()).ok());
    // Gives a late return time to land before the count is checked.
    waitFor(500);
    EXPECT_EQ(pool.readyCount(), std::size_t(0));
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
    // An empty string, a non-address, a relative path, and the file, ftp and javascript schemes
    // all fail as invalidURL with a description starting "Invalid URL", and no request reaches the
    // server.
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
        // The server is destroyed at the end of this block, so its address refuses connections.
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

    // /silent never answers, and /slow-script waits on that script, so neither load finishes
    // within the 1.5-second timeout.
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
    // An empty resource folder leaves Readability.js missing. The folder is reset before the
    // assertions, so a failing ASSERT can't leave it set for later tests.
    platform::setResourceFolder(emptyResources.path());
    testing::internal::CaptureStdout();
    const WebContentResult result = readPage(server.url(QStringLiteral("/article")).toString());
    const std::string printed = testing::internal::GetCapturedStdout();
    platform::setResourceFolder({});

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::scriptFailed);
    EXPECT_TRUE(result.error().description.contains(QStringLiteral("Readability is not defined")));
    // The missing file is reported on standard output as well as in the error.
    EXPECT_EQ(printed, "Can't find Readability.js\n");
}

namespace {

// The resident memory of this program and of every process below it (the engine's), in bytes.
qint64 programMemory()
{
    QHash<qint64, qint64> parents;
    // Reads every numeric /proc entry to map each process to its parent; entries that vanish or
    // can't be opened are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isProcess || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The fields after the command name, which may hold spaces and parentheses itself.
        const QByteArray line = stat.readAll();
        // In "123 (a b) S 45 ...", the text after the last ')' and its space is "S 45 ...", so
        // field 1 is the parent id, 45.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        parents.insert(pid, fields.value(1).toLongLong());
    }
    qint64 bytes = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 ancestor = it.key();
        // Climbs parents until it reaches this process or pid 1. An unknown parent gives 0, which
        // ends the climb, and this process counts itself.
        while (ancestor > 1 && ancestor != getpid()) {
            ancestor = parents.value(ancestor, 0);
        }
        if (ancestor != getpid()) {
            continue;
        }
        QFile status(QStringLiteral("/proc/%1/status").arg(it.key()));
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray &field : status.readAll().split('\n')) {
            if (field.startsWith("VmRSS:")) {
                // VmRSS is given in kB: "VmRSS:  2048 kB" adds 2048 * 1024 bytes.
                bytes += field.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
            }
        }
    }
    return bytes;
}

// The read's outcome and the most memory the program held while it ran, above what it held before.
std::pair<WebContentResult, qint64> readPageWatchingMemory(const QString &address)
{
    const qint64 before = programMemory();
    qint64 peak = before;
    QTimer sampler;
    // Samples every 20 ms while readPage keeps the event loop running.
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, programMemory()); });
    sampler.start(20);
    WebContentResult result = readPage(address);
    sampler.stop();
    // One last sample catches a peak after the final tick.
    peak = std::max(peak, programMemory());
    return {std::move(result), peak - before};
}

const QByteArray largePageStart =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Large</title></head>"
    "<body><article><h1>A very long article</h1>";
// Repeated to fill the generated page up to the requested size.
const QByteArray largePageFiller =
    "<p>Owls see well at night because their eyes gather much more light than ours, and the rods of their "
    "retinas outnumber the cones many times over.</p>\n";

} // namespace

// A page past the limit is cut off while it arrives, whether its length is declared or not, and the read
// fails naming the limit; the program's memory stays far below what reading the whole page would take.
TEST(HeadlessBrowser, PageLargerThanTheLimitFailsNamingTheLimitWithMemoryBounded)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/warm-up"), HttpResponse::html(articlePage("Warm-up")));
    // 50 MB against a 10 MB limit, while growth must stay under 400 MB.
    constexpr qsizetype pageSize = qsizetype{50'000'000};
    server.route(QStringLiteral("/declared"),
                 HttpResponse::generated(largePageStart, largePageFiller, pageSize, "text/html", true));
    server.route(QStringLiteral("/chunked"),
                 HttpResponse::generated(largePageStart, largePageFiller, pageSize, "text/html", false));
    // The engine's processes are running before memory is measured.
    ASSERT_TRUE(readPage(server.url(QStringLiteral("/warm-up")).toString()).ok());

    for (const char *path : {"/declared", "/chunked"}) {
        const auto [result, memoryGrowth] =
            readPageWatchingMemory(server.url(QString::fromLatin1(path)).toString());
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, Kind::tooLarge) << path;
        EXPECT_TRUE(result.error().description.contains(QStringLiteral("larger than 10 MB")))
            << result.error().description.toStdString();
        EXPECT_LT(memoryGrowth, qint64{400'000'000}) << path;
        std::printf("%s: memory grew by %lld MB at most\n", path,
                    static_cast<long long>(memoryGrowth / 1'000'000));
    }
}

// A server that answers the program's own request with a small page and the engine with a large one
// is caught by the engine's own count before the readability script runs.
TEST(HeadlessBrowser, PageLargerForTheEngineThanForTheProgramStillFails)
{
    LocalHttpServer server;
    server.route(QStringLiteral("/two-faced"), [](const HttpRequest &request) {
        // The engine's own load comes as a navigation; the program's request gets the small page.
        if (request.header("sec-fetch-mode") == "navigate") {
            // 2 MB against a limit of 1 MB set on this browser.
            return HttpResponse::generated(largePageStart, largePageFiller, 2'000'000, "text/html", false);
        }
        return HttpResponse::html(articlePage("Small"));
    });
    HeadlessBrowser browser;
    browser.setMaxPageBytes(1'000'000);
    const WebContentResult result = readPage(browser, server.url(QStringLiteral("/two-faced")).toString());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::tooLarge) << result.error().description.toStdString();
    EXPECT_TRUE(result.error().description.contains(QStringLiteral("larger than 1 MB")));
    // One request from the program and one from the engine.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/two-faced")).size(), 2);
}

TEST(HeadlessBrowser, RandomBytesServedAsAPageAreNoReadableArticle)
{
    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(20240611);
    QByteArray noise(200'000, Qt::Uninitialized);
    // Fills 200,000 / 4 = 50,000 words, exactly the array's bytes.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    LocalHttpServer server;
    server.route(QStringLiteral("/noise"), HttpResponse::text(noise, "text/html"));
    // The same bytes, once with no charset and once declared UTF-8.
    server.route(QStringLiteral("/noise-utf8"), HttpResponse::text(noise, "text/html; charset=utf-8"));
    for (const char *path : {"/noise", "/noise-utf8"}) {
        const WebContentResult result = readPage(server.url(QString::fromLatin1(path)).toString());
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, Kind::noArticle)
            << path << ": " << result.error().description.toStdString();
        EXPECT_TRUE(result.error().description.contains(QStringLiteral("not a readable article")))
            << path << ": " << result.error().description.toStdString();
    }
}

TEST(ReadableText, ATextWithMoreThanATenthReplacementOrControlCharactersIsNoWriting)
{
    const QString replacement(1, QChar::ReplacementCharacter);
    const QString control = QStringLiteral("\x01\x02\x7f");
    // Bad characters are measured against the characters that are not white space: nine letters
    // and one replacement is exactly a tenth and still readable, eight letters and one is 1 in 9
    // and is not. Fifty spaces don't lower the share, empty text is readable, and lone surrogate
    // halves count as bad.
    const struct
    {
        const char *name;
        QString text;
        bool readable;
    } cases[] = {
        {"prose", QStringLiteral("Owls see well at night."), true},
        {"other scripts", QStringLiteral("東京は晴れです。Привет, мир! 😀😀😀"), true},
        {"a broken byte in a sentence",
         QStringLiteral("Un caf") + replacement + QStringLiteral(" au lait, s'il vous pla\u00eet."), true},
        {"white space does not count",
         QStringLiteral("abcdefghi") + QString(50, QLatin1Char(' ')) + replacement, true},
        {"nothing", QString(), true},
        {"a tenth exactly", QStringLiteral("abcdefghi") + replacement, true},
        {"more than a tenth", QStringLiteral("abcdefgh") + replacement, false},
        {"mostly replacement", replacement.repeated(30) + QStringLiteral("abc def ghi"), false},
        {"control characters", control.repeated(4) + QStringLiteral("abcdefghijklmnopqrstuvwxyz"), false},
        {"halves of pairs", QString(5, QChar(0xD800)) + QStringLiteral("abcdefghijklmnopqrstuvwxyz"), false},
    };
    for (const auto &[name, text, readable] : cases) {
        EXPECT_EQ(isReadableText(text), readable) << name;
    }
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
    // Markup around text that is no writing makes no article, even where textContent is missing.
    for (const char *answer :
         {R"({"title":"T","content":"<p>\ufffd\ufffd\ufffd\u0001</p>","textContent":"\ufffd\u0001"})",
          R"({"title":"T","content":"<p>\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd</p>"})"}) {
        const WebContentResult result = webViewResultFromScriptAnswer(QString::fromUtf8(answer));
        ASSERT_FALSE(result.ok()) << answer;
        EXPECT_EQ(result.error().kind, Kind::noArticle) << answer;
    }
}
