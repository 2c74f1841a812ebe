/*
 * Drives the running program's main window as a user would, through xdotool key presses and
 * clicks, and checks the result by logged lines, window geometry, database rows and screenshot
 * pixels. Before the program starts, SetUp seeds the article store with three Science articles,
 * one of them pointing at a page that a local HTTP server serves. start() must run first in each
 * test: it gets past the settings window that a keyless first start opens, and leaves the keyboard
 * in the main window. After that, press() and goTo() steer the keyboard by the names the focus
 * trail reports, and open() opens an article.
 */
#include "library/ArticleCache.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TinyPdf.h"
#include "tests/support/window/AppUnderTest.h"
#include "tests/support/window/FocusTrail.h"

#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::runTool;

namespace {

// The display of these tests is a 1280x720 screen.
const QRect screen(0, 0, 1280, 720);
// Titles by which waitForWindow and waitForNoWindow find the windows.
const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Settings");

// The find test expects 8 matches for "owl" in this text, which only holds without regard to case:
// 1 in the title, 1 in the heading, 4 in the two paragraphs and 2 in the list.
const QString owlsSummary = QStringLiteral(
    "**Owls at Night**\n\n"
    "## How owls hunt\n"
    "Owls hunt at night. An owl hears its prey under snow and flies without a sound, because the edges of "
    "its feathers break up the air.\n\n"
    "### Eyes\n"
    "The eyes of an owl are fixed in their sockets, so the owl turns its head instead.\n\n"
    "- Barn owls find mice by sound alone.\n"
    "- Snowy owls hunt by day in the Arctic summer.");

// URLs of the two other seeded articles; they serve as distinct store keys and as the values the
// sql() queries select by.
QString otherUrl(int number)
{
    return QStringLiteral("https://www.example.org/story/%1").arg(number);
}

// Starts from Article::placeholder(url) and fills in host, title, category, tags and summary, so
// the article is stored with its summary already there. All seeded articles get the Science
// category, the one the tests' keyboard paths open.
void save(brevora::ArticleCache &store, const QString &url, const QString &title, const QString &summary)
{
    brevora::Article article = brevora::Article::placeholder(url);
    article.host = QUrl(url).host();
    article.title = title;
    article.category = QStringLiteral("Science");
    article.tags = {QStringLiteral("birds"), QStringLiteral("night")};
    article.summary = summary;
    store.saveArticle(url, article);
}

// Runs one statement with the sqlite3 command-line tool against the program's database in the test
// home and returns the trimmed output. If the tool fails, the result is the text "(sqlite3
// failed)", which no expected value matches, so a wait on it runs to its timeout.
QString sql(const AppUnderTest &app, const QString &statement)
{
    return runTool(QStringLiteral("sqlite3"),
                   {app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"), statement})
        .value_or(QStringLiteral("(sqlite3 failed)"))
        .trimmed();
}

// Parses the KEY=value lines of "getwindowgeometry --shell" into a rectangle. Each line is split
// at its first '=', and a missing key reads as 0. For X=10, Y=20, WIDTH=800 and HEIGHT=600 the
// result is QRect(10, 20, 800, 600). Other keys are stored but never read.
std::optional<QRect> geometryOf(const QString &window)
{
    const std::optional<QString> shell = runTool(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!shell) {
        return std::nullopt;
    }
    QHash<QString, int> values;
    for (const QString &line : shell->split(u'\n', Qt::SkipEmptyParts)) {
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// True when runTool returned output; the new size is not checked here, so callers wait and then
// measure.
bool resize(const QString &window, int width, int height)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("windowsize"), window, QString::number(width), QString::number(height)})
        .has_value();
}

// Left-clicks at a point relative to the window, because mousemove --window takes coordinates
// inside that window.
bool clickAt(const QString &window, QPoint point)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                               window, QString::number(point.x()), QString::number(point.y()),
                                               QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// Off every control, so that no tooltip covers what a screenshot shows.
void moveMouseAway()
{
    (void)runTool(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("719")});
}

// Saves the screenshot through AppUnderTest, then loads it back from the build's artifacts folder.
// On failure it returns a null image, which callers test with isNull().
QImage screenshot(const QString &name, const QString &window)
{
    if (!AppUnderTest::screenshot(name, window)) {
        return {};
    }
    return QImage(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/") + name);
}

// How many pixels of the area are the search marks' yellow.
int yellowPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // Both loops include bottom() and right(), which QRect places one short of top + height and
    // left + width, so each pixel of the area is read once.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // A pixel such as (250, 220, 40) counts; white (255, 255, 255) fails on blue.
            count += colour.red() > 200 && colour.green() > 200 && colour.blue() < 90 ? 1 : 0;
        }
    }
    return count;
}

// Fixture for the reader tests. SetUp seeds the store and the local page before any test starts
// the program, and the helpers steer the keyboard by the focus names that FocusTrail reports.
class ReaderWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The logging rule FocusTrail needs is set in the environment before the program starts.
        // TearDown removes it so it does not carry over to other tests.
        qputenv("QT_LOGGING_RULES", brevora::test::FocusTrail::loggingRule.toUtf8());
        // The page's blue background, #2060c0, is what the first test looks for in a screenshot to
        // tell that the web page is shown.
        pages.route(QStringLiteral("/owls"),
                    brevora::test::HttpResponse::html(
                        "<!doctype html><title>Owls</title><body style='background:#2060c0;color:white'>"
                        "<h1>Owls at night</h1><p>The page itself.</p>"));
        // The URL carries the server's local port, so it is only known once the route exists.
        owlsUrl = pages.url(QStringLiteral("/owls")).toString();
        // The same data folder that sql() later queries, written before the program starts and
        // reads it.
        const QString documents = app.home() + QStringLiteral("/.local/share/Brevora");
        QDir().mkpath(documents);
        // The store lives only to the end of SetUp, so it is destroyed before any test starts the
        // program.
        brevora::ArticleCache store(documents, nullptr);
        save(store, owlsUrl, QStringLiteral("Owls at Night"), owlsSummary);
        save(store, otherUrl(2), QStringLiteral("Deep sea vents"), QStringLiteral("Vents on the sea floor."));
        save(store, otherUrl(3), QStringLiteral("Comets up close"), QStringLiteral("A comet's tail."));
    }
    void TearDown() override { qunsetenv("QT_LOGGING_RULES"); }

    // Starts the program and closes the settings window the first start opens (no key is stored).
    void start()
    {
        ASSERT_TRUE(app.start());
        main = AppUnderTest::waitForWindow(mainTitle);
        ASSERT_TRUE(main) << app.output().toStdString();
        const auto settings = AppUnderTest::waitForWindow(settingsTitle);
        ASSERT_TRUE(settings) << app.output().toStdString();
        // Escape is sent only after the alert has been logged and 300 ms have passed, and again
        // after another 300 ms. The settings window has to be gone once both have been sent.
        ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))));
        QTest::qWait(300);
        ASSERT_TRUE(AppUnderTest::focus(*settings));
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
        QTest::qWait(300);
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
        ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();
        // The library must be shown and the main window focused before the keyboard helpers are
        // used.
        ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
        ASSERT_TRUE(AppUnderTest::focus(*main));
        QTest::qWait(300);
    }

    QStringList focusTrail() const { return trail.all(); }
    QString press(const QString &keys) const { return trail.press(keys); }
    // escape() makes the text match literally, so characters such as '?' or '.' in a URL do not
    // act as regex syntax.
    bool logged(const QString &line, int timeoutMs = 5000)
    {
        return app.waitForOutput(QRegularExpression(QRegularExpression::escape(line)), timeoutMs);
    }
    // Counts every "Selected article: " line in the output so far. Comparing counts taken before
    // and after a step tells whether an article was opened again.
    qsizetype selections() { return app.output().count(QStringLiteral("Selected article: ")); }

    // Moves the list's current line to the one with the title: from the search field into the list, then up
    // and down. Whether it got there.
    bool goTo(const QString &title)
    {
        if (press(QStringLiteral("ctrl+l")) != u"Search") {
            return false;
        }
        // Down from the search field enters the list; the name it reports is where the walk
        // starts.
        QString name = press(QStringLiteral("Down"));
        // Up first, at most 6 steps, then Down, at most 6. Once the title is reached, the loop
        // condition ends both passes. With lines A, B, C, the focus on B and C wanted: Up gives A,
        // a second Up still gives A and ends the pass, then Down gives B and another Down gives C.
        for (const char *key : {"Up", "Down"}) {
            for (int step = 0; step < 6 && name != title; ++step) {
                const QString next = press(QString::fromLatin1(key));
                // A key that leaves the reported name unchanged means the focus could not move
                // further.
                if (next == name) {
                    break; // the end of the list
                }
                name = next;
            }
        }
        return name == title;
    }

    // Opens the article the keyboard reaches with the keys after the search field (the first time, Down,
    // Right, Right opens the first article of the first category).
    void open(const QString &url, const QStringList &keys)
    {
        ASSERT_EQ(press(QStringLiteral("ctrl+l")), u"Search");
        for (const QString &key : keys) {
            press(key);
        }
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
        // The logged line ends with the URL, so this confirms which article opened, not only that
        // one did.
        ASSERT_TRUE(logged(QStringLiteral("Selected article: ") + url)) << app.output().toStdString();
        QTest::qWait(1000);
    }

    // Serves /owls from a local port for the whole test.
    brevora::test::LocalHttpServer pages;
    QString owlsUrl;
    AppUnderTest app;
    // Built from app, so it must be declared after app: members are initialised in declaration
    // order.
    brevora::test::FocusTrail trail{app};
    // The main window's id as xdotool takes it; it stays empty until start() fills it.
    std::optional<QString> main;
};

TEST_F(ReaderWindow, OnA1280x720ScreenTheWindowFitsAndTheReaderFindsAndShowsThePage)
{
    start();
    // The window as first placed must lie wholly inside the 1280x720 screen.
    const std::optional<QRect> placed = geometryOf(*main);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(screen.contains(*placed))
        << placed->x() << "," << placed->y() << " " << placed->width() << "x" << placed->height();
    EXPECT_FALSE(screenshot(QStringLiteral("screen-1280x720.png"), QStringLiteral("root")).isNull());

    // The first article of Science: "Owls at Night".
    open(owlsUrl, {QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right")});
    // The points below are measured from the window's own size, so they hold at whatever size it
    // was placed.
    const int width = placed->width();
    const int height = placed->height();
    // 58 in from the right edge and 39 down; for a window 1200 wide, that is (1142, 39).
    const QPoint webPageButton(width - 58, 39);
    // Low in the right half of the detail area: the page when it is shown, the reader's page when not.
    const QPoint rightLow(width - 120, height - 40);
    // x 300 lies right of the reader area's left edge at 262, which is used below.
    const QPoint readerLow(300, height - 40);

    // The web page from the toolbar, beside the summary.
    ASSERT_TRUE(clickAt(*main, webPageButton));
    // A request to /owls shows the page was loaded; the 2.5 s after it leave time for drawing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pages.requestsTo(QStringLiteral("/owls")).size() >= 1; }, 10000));
    QTest::qWait(2500);
    const QImage withPage = screenshot(QStringLiteral("reader-with-web-page.png"), *main);
    ASSERT_FALSE(withPage.isNull());
    // The page's own background at the lower right shows the page drawn beside the summary.
    EXPECT_EQ(withPage.pixelColor(rightLow), QColor(0x20, 0x60, 0xc0)) << "the page is on the right";

    // Hidden again: the reader takes the whole width at once.
    ASSERT_TRUE(clickAt(*main, webPageButton));
    QTest::qWait(400);
    const QImage hidden = screenshot(QStringLiteral("reader-web-page-hidden.png"), *main);
    ASSERT_FALSE(hidden.isNull());
    // With the page hidden, a point on the left and a point on the right of the detail area must
    // have the same colour.
    EXPECT_EQ(hidden.pixelColor(rightLow), hidden.pixelColor(readerLow))
        << "the reader's page reaches the edge";

    // Ctrl+F: the find bar, with the keyboard in it; Enter and Shift+Enter go round the matches.
    EXPECT_EQ(press(QStringLiteral("ctrl+f")), u"Find in summary");
    // Typed one key every 30 ms; the log must reach "1 of 8" for "owl".
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                    QStringLiteral("30"), QStringLiteral("owl")}));
    ASSERT_TRUE(logged(QStringLiteral("Find: 1 of 8"))) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(logged(QStringLiteral("Find: 2 of 8")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(logged(QStringLiteral("Find: 3 of 8")));
    // From 3 of 8, three Shift+Return steps go back to 2, then 1, then round to 8.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("shift+Return")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("shift+Return")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("shift+Return")));
    EXPECT_TRUE(logged(QStringLiteral("Find: 8 of 8"))) << "round from the first to the last";
    moveMouseAway();
    QTest::qWait(500);
    const QImage found = screenshot(QStringLiteral("reader-find-bar.png"), *main);
    // The window below y 100 and right of x 262; in a window 1000 wide it is 738 points wide.
    const QRect reader(262, 100, width - 262, height - 100);
    EXPECT_GT(yellowPixels(found, reader), 50) << "the first match of each line is marked";

    // Escape closes the bar and clears the marks; the keyboard goes back to the text.
    EXPECT_EQ(press(QStringLiteral("Escape")), u"Summary");
    QTest::qWait(400);
    const QImage closed = screenshot(QStringLiteral("reader-find-closed.png"), *main);
    // Zero means every mark is gone, not only the current one.
    EXPECT_EQ(yellowPixels(closed, reader), 0);

    // The place is kept for the next start.
    ASSERT_TRUE(resize(*main, 1000, 600));
    QTest::qWait(500);
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
    // A fresh AppUnderTest with its own preferences file path, into which the first run's file is
    // copied.
    AppUnderTest again;
    QDir().mkpath(QFileInfo(again.preferencesFile()).path());
    QFile::copy(app.preferencesFile(), again.preferencesFile());
    ASSERT_TRUE(again.start());
    const auto reopened = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(reopened);
    QTest::qWait(500);
    // Only the size is compared.
    EXPECT_EQ(geometryOf(*reopened).value_or(QRect()).size(), QSize(1000, 600));
}

// A PDF link: its summary in the reader, the document itself in the engine's viewer beside it.
TEST_F(ReaderWindow, TheWebColumnShowsAPdfInTheEnginesViewer)
{
    // A one-page PDF built in memory, served with the application/pdf content type.
    brevora::test::TinyPdf census;
    census.title = QStringLiteral("Owl Census");
    census.pages = {{QStringLiteral("Owl Census"), QStringLiteral("Barn owls counted this winter: 212.")}};
    pages.route(QStringLiteral("/census.pdf"),
                brevora::test::HttpResponse::text(census.bytes(), "application/pdf"));
    const QString censusUrl = pages.url(QStringLiteral("/census.pdf")).toString();
    {
        // Scoped, so the store is destroyed before start() runs the program.
        brevora::ArticleCache store(app.home() + QStringLiteral("/.local/share/Brevora"), nullptr);
        save(store, censusUrl, QStringLiteral("Owl Census"),
             QStringLiteral("**Owl Census**\n\n212 barn owls."));
    }
    start();
    // Science opened from the keyboard, then its line.
    ASSERT_EQ(press(QStringLiteral("ctrl+l")), u"Search");
    press(QStringLiteral("Down"));
    press(QStringLiteral("Right"));
    ASSERT_TRUE(goTo(QStringLiteral("Owl Census"))) << focusTrail().join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(logged(QStringLiteral("Selected article: ") + censusUrl)) << app.output().toStdString();
    QTest::qWait(1000);

    const std::optional<QRect> placed = geometryOf(*main);
    ASSERT_TRUE(placed);
    // The same web page button as in the first test, 58 in from the right edge and 39 down.
    ASSERT_TRUE(clickAt(*main, QPoint(placed->width() - 58, 39)));
    // Four seconds for the viewer to load and draw.
    QTest::qWait(4000);
    const QImage withPdf = screenshot(QStringLiteral("reader-with-pdf.png"), *main);
    ASSERT_FALSE(withPdf.isNull());
    // The viewer's grey around the page, low in the right half, where the page itself would be white.
    const QColor around = withPdf.pixelColor(placed->width() - 30, placed->height() - 30);
    EXPECT_LT(around.lightness(), 140) << around.name().toStdString();
    EXPECT_LT(std::abs(around.red() - around.blue()), 20) << around.name().toStdString();
}

TEST_F(ReaderWindow, AtA760PointWidthTheSidebarFoldsAndTheToolbarShowsIt)
{
    // Set before start(), so the program starts with the dark scheme.
    app.setEnvironment(QStringLiteral("BREVORA_COLOR_SCHEME"), QStringLiteral("dark"));
    start();
    ASSERT_TRUE(resize(*main, 760, 600));
    QTest::qWait(800);
    // The window must take the full 760 width it was asked for.
    EXPECT_EQ(geometryOf(*main).value_or(QRect()).width(), 760);
    EXPECT_FALSE(screenshot(QStringLiteral("window-760-dark.png"), *main).isNull());

    // The sidebar is off the Tab path while folded; the toolbar's button shows it.
    QStringList stops;
    // Tab stops are collected, at most 10, until Show Sidebar appears. Search, which the sidebar
    // holds, must not be among them while it is folded.
    for (int step = 0; step < 10 && !stops.contains(QStringLiteral("Show Sidebar")); ++step) {
        stops.append(press(QStringLiteral("Tab")));
    }
    EXPECT_TRUE(stops.contains(QStringLiteral("Show Sidebar"))) << stops.join(u", ").toStdString();
    EXPECT_FALSE(stops.contains(QStringLiteral("Search"))) << stops.join(u", ").toStdString();
    // Space presses the focused Show Sidebar button.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("space")));
    QTest::qWait(500);
    open(owlsUrl, {QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right")});
    EXPECT_FALSE(screenshot(QStringLiteral("window-760-sidebar-shown-dark.png"), *main).isNull());

    // Folded again from the button, which the Tab path reaches after the list.
    stops.clear();
    // At most 6 Tabs to reach Hide Sidebar.
    for (int step = 0; step < 6 && !stops.contains(QStringLiteral("Hide Sidebar")); ++step) {
        stops.append(press(QStringLiteral("Tab")));
    }
    ASSERT_TRUE(stops.contains(QStringLiteral("Hide Sidebar"))) << stops.join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("space")));
    QTest::qWait(500);
    EXPECT_FALSE(screenshot(QStringLiteral("window-760-folded-again-dark.png"), *main).isNull());
    // Ctrl+L reaches the search field all the same: the sidebar comes back with it.
    EXPECT_EQ(press(QStringLiteral("ctrl+l")), u"Search");
    QTest::qWait(400);
    const QImage searching = screenshot(QStringLiteral("window-760-search-dark.png"), *main);
    ASSERT_FALSE(searching.isNull());
    // Two points in the left column, 72 and 520 down, differ in colour only when something is
    // drawn at the upper one.
    EXPECT_NE(searching.pixelColor(130, 72), searching.pixelColor(130, 520)) << "the search field is drawn";
}

// A read the service refuses says in the reader which step failed and why, with Retry and Open Settings;
// Retry reads again.
TEST_F(ReaderWindow, AFailedReadNamesItsStepAndOffersRetryAndSettings)
{
    // Every summary request gets the recorded 401 error, so the read fails at the summary step.
    brevora::test::StagedModelService model;
    model.summary = [](const brevora::test::RecordedRequest &) {
        return brevora::test::FakeOpenAIService::Answer::errorFile(
            QStringLiteral("error-401-invalid-api-key.json"));
    };
    brevora::APIKeyManager keys;
    // With a key stored, no settings window opens at start, so this test starts the program itself
    // instead of calling start().
    ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-refused-9f8e7d"))));
    // The other tests start without a key.
    const struct KeyRemoved
    {
        brevora::APIKeyManager &keys;
        ~KeyRemoved() { std::ignore = QCoro::waitFor(keys.saveAPIKey(QString())); }
    } keyRemoved{keys};
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        // Points the program at the local model service.
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        // The queue would read the article first.
        preferences.setValue(QStringLiteral("readingPaused"), true);
    }
    // The query string makes a distinct URL for the same page.
    const QString batsUrl = owlsUrl + QStringLiteral("?bats");
    {
        brevora::ArticleCache store(app.home() + QStringLiteral("/.local/share/Brevora"), nullptr);
        // A placeholder with no summary, so opening it starts a read.
        brevora::Article bats = brevora::Article::placeholder(batsUrl);
        bats.title = QStringLiteral("Bats at dusk");
        bats.category = QStringLiteral("Technology");
        store.saveArticle(batsUrl, bats);
    }
    ASSERT_TRUE(app.start());
    main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::focus(*main));
    QTest::qWait(300);

    // The first article of the second category, Technology.
    open(batsUrl,
         {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right")});
    // Up to 30 s for the failure line that names the summary step.
    ASSERT_TRUE(logged(
        QStringLiteral("Read failed: Failed to fetch and read content: the summary could not be made: "),
        30000))
        << app.output().toStdString();
    QTest::qWait(500);
    EXPECT_FALSE(screenshot(QStringLiteral("reader-read-failed.png"), *main).isNull());
    // The request count after the failure; the Retry check below measures from it.
    const qsizetype summaries = model.service.requests().size();

    // Tab reaches Retry (after Open Settings); it reads again, and fails again the same way.
    model.summary = [](const brevora::test::RecordedRequest &) {
        return brevora::test::FakeOpenAIService::Answer::stream(
            brevora::test::StagedModelService::summaryPieces);
    };
    EXPECT_EQ(press(QStringLiteral("Tab")), u"Open Settings");
    EXPECT_EQ(press(QStringLiteral("Tab")), u"Retry");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("space")));
    // Passes once at least two more requests than this count have reached the service.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.service.requests().size() > summaries + 1; }, 30000))
        << app.output().toStdString();
}

TEST_F(ReaderWindow, DeleteOffersUndoAndLeavesTheOpenArticleOnScreen)
{
    start();
    open(owlsUrl, {QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right")});
    // Taken after opening, so any later reopening shows as a higher count.
    const qsizetype selectionsBefore = selections();
    const QString deletedOf2 =
        QStringLiteral("SELECT isDeleted FROM articles WHERE url = '%1'").arg(otherUrl(2));

    // Another article deleted from the keyboard: the open one stays; the message offers Undo.
    ASSERT_TRUE(goTo(QStringLiteral("Deep sea vents"))) << focusTrail().join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Delete")));
    // The row is still there with isDeleted set to 1, so a delete marks the row rather than
    // removing it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql(app, deletedOf2) == u"1"; }, 10000));
    moveMouseAway();
    QTest::qWait(500);
    EXPECT_FALSE(screenshot(QStringLiteral("delete-undo-offered.png"), *main).isNull());
    // No new "Selected article" line: deleting another line neither reopened nor replaced the open
    // article.
    EXPECT_EQ(selections(), selectionsBefore) << "the open article stays on screen";

    // Ctrl+Z takes it back, as it was.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql(app, deletedOf2) == u"0"; }, 10000));
    // The category is checked too, so the row comes back with its fields and not only the flag.
    EXPECT_EQ(sql(app, QStringLiteral("SELECT category FROM articles WHERE url = '%1'").arg(otherUrl(2))),
              u"Science");

    // A line's context menu: the line is marked while the menu is open.
    QTest::qWait(800);
    // A point on the Deep sea vents line in this layout; it is clicked with button 3.
    const QPoint deepSeaLine(150, 225);
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QStringLiteral("--window"), *main,
                         QString::number(deepSeaLine.x()), QString::number(deepSeaLine.y()),
                         QStringLiteral("click"), QStringLiteral("3")}));
    QTest::qWait(600);
    const QImage menuOpen = screenshot(QStringLiteral("context-menu-line.png"), *main);
    ASSERT_FALSE(menuOpen.isNull());
    // x 27 lies on the line's left frame. Blue over red by more than 60 counts as the highlight
    // colour, and less than 30 once the menu is closed.
    const QColor edge = menuOpen.pixelColor(27, deepSeaLine.y());
    EXPECT_GT(edge.blue() - edge.red(), 60) << "the line's frame in the highlight colour";
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(400);
    const QColor closedEdge =
        screenshot(QStringLiteral("context-menu-closed.png"), *main).pixelColor(27, deepSeaLine.y());
    EXPECT_LT(closedEdge.blue() - closedEdge.red(), 30);

    // The open article deleted: the reader closes; Undo (clicked) brings the row back and opens it again.
    const QString deletedOwls =
        QStringLiteral("SELECT isDeleted FROM articles WHERE url = '%1'").arg(owlsUrl);
    const QString openedOwls = QStringLiteral("Selected article: ") + owlsUrl;
    ASSERT_TRUE(goTo(QStringLiteral("Owls at Night"))) << focusTrail().join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Delete")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql(app, deletedOwls) == u"1"; }, 10000));
    // An empty "Selected article" line shows that the reader was closed.
    ASSERT_TRUE(logged(QStringLiteral("Selected article: \n")));
    // The count before Undo; a higher count afterwards means the article was opened again.
    const qsizetype owlsOpened = app.output().count(openedOwls);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql(app, deletedOwls) == u"0"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.output().count(openedOwls) > owlsOpened; }, 5000))
        << "opened again";

    // Without Undo the message goes after a few seconds and the deletion stays.
    ASSERT_TRUE(goTo(QStringLiteral("Deep sea vents"))) << focusTrail().join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Delete")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql(app, deletedOf2) == u"1"; }, 10000));
    // Seven seconds outlast the message; a Ctrl+Z after that must leave the row deleted.
    QTest::qWait(7000);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+z")));
    QTest::qWait(1000);
    EXPECT_EQ(sql(app, deletedOf2), u"1");
}

} // namespace
