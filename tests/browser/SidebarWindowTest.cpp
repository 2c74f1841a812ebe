/*
 * Drives the running app with xdotool pointer events against a home folder seeded with four
 * articles before start, and checks each step through the app's output log, the library file read
 * with the sqlite3 tool, and screenshot pixels. The test needs a fixed order: seed the library,
 * start the app, close the Settings window if it shows, and wait for the library to be shown. Only
 * then can the sidebar be clicked. It then selects an article, re-files a second one by dragging
 * it onto another category, deletes the first through its context menu, and toggles the favourites
 * filter.
 */
#include "library/ArticleCache.h"
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::runTool;

namespace {

// Window title that waitForWindow looks for to find the main window.
const QString mainTitle = QStringLiteral("Brevora");

// Lines of the sidebar in window coordinates, from a screenshot of this layout: the first group line under
// "Categories", and the height of each line.
constexpr int lineX = 120;
constexpr int firstGroupY = 138;
constexpr int groupHeight = 28;
constexpr int articleHeight = 56;

QString url(int number)
{
    return QStringLiteral("https://www.example.org/story/%1").arg(number);
}

// Writes the seed articles into the library folder under home before the app starts, so the app
// finds them on launch; the ArticleCache goes out of scope when the function returns.
void seedLibrary(const QString &home)
{
    const QString documents = home + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    brevora::ArticleCache store(documents, nullptr);
    struct Seed
    {
        const char *title;
        const char *category;
        const char *host;
        bool favourite;
    };
    const Seed seeds[] = {
        {"Deep sea vents", "Science", "www.example.org", true},
        {"Comets up close", "Science", "www.example.org", false},
        {"Chips and power", "Technology", "news.example.net", false},
        {"Markets in spring", "Business", "news.example.net", false},
    };
    int number = 1;
    for (const Seed &seed : seeds) {
        brevora::Article article = brevora::Article::placeholder(
            QStringLiteral("https://%1/story/%2").arg(QString::fromUtf8(seed.host)).arg(number));
        article.host = QString::fromUtf8(seed.host);
        article.title = QString::fromUtf8(seed.title);
        article.category = QString::fromUtf8(seed.category);
        article.tags = {QStringLiteral("weekly"), QStringLiteral("long read")};
        article.isFavorite = seed.favourite;
        store.saveArticle(article.url, article);
        ++number;
    }
}

// Runs one statement with the sqlite3 tool on the app's library file and returns its trimmed
// output. If the tool fails, a marker text comes back that equals no expected value, so the
// polling checks keep waiting and then fail instead of passing.
QString sql(const AppUnderTest &app, const QString &statement)
{
    return runTool(QStringLiteral("sqlite3"),
                   {app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"), statement})
        .value_or(QStringLiteral("(sqlite3 failed)"))
        .trimmed();
}

// True when runTool gives back a value for the call.
bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

// Coordinates are relative to the window; button 1 is the left button and 3 the right, as xdotool
// numbers them.
bool clickAt(const QString &window, int x, int y, int button = 1)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QString::number(button)});
}

// The favourites filter's two segments at the foot of the sidebar, from a screenshot of this layout: which
// of them shows as on (a checked segment is drawn darker than the sidebar around it). The pointer is moved
// away first, so that hovering does not count.
struct Segments
{
    bool favouritesOnly;
    bool all;
    bool operator==(const Segments &) const = default;
    friend void PrintTo(const Segments &segments, std::ostream *out)
    {
        *out << "star " << (segments.favouritesOnly ? "on" : "off") << ", ALL "
             << (segments.all ? "on" : "off");
    }
};

// Moves the pointer to (700, 500) and waits 400 ms so hover is cleared, then screenshots the
// window and reads the file back. Row 769 is sampled at x 72 and 138, and the sidebar pixel at
// (30, 700) is the reference. A segment counts as on when its lightness is more than 20 below the
// reference.
Segments filterSegments(const QString &window, const QString &screenshot)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("700"),
             QStringLiteral("500")});
    QTest::qWait(400);
    AppUnderTest::screenshot(screenshot, window);
    // The screenshot is written to the build's artifacts folder and loaded again from there.
    const QImage shot(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/") + screenshot);
    const int around = shot.pixelColor(30, 700).lightness();
    const auto on = [&](int x) { return shot.pixelColor(x, 769).lightness() < around - 20; };
    return {on(72), on(138)};
}

TEST(SidebarWindow, ShowsTheLibrarySelectsDeletesAndReFilesByDragging)
{
    AppUnderTest app;
    seedLibrary(app.home());
    ASSERT_TRUE(app.start());
    // An optional window id; if it is empty, the assertion message prints the app's output for
    // diagnosis.
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    // A Settings window may open at start; it is closed and waited for before the sidebar is used.
    if (const auto settings = AppUnderTest::waitForWindow(QStringLiteral("Settings"))) {
        ASSERT_TRUE(AppUnderTest::closeWindow(*settings));
        ASSERT_TRUE(AppUnderTest::waitForNoWindow(QStringLiteral("Settings")));
    }
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    QTest::qWait(1500);

    // Categories: Science (2), Technology, Business. Open Science and select its first article.
    const int science = firstGroupY;
    ASSERT_TRUE(clickAt(*main, lineX, science));
    QTest::qWait(500);
    // Worked number: 138 + 28/2 + 56/2 = 180, the centre of the first article line under the
    // Science header.
    const int firstArticle = science + groupHeight / 2 + articleHeight / 2;
    ASSERT_TRUE(clickAt(*main, lineX, firstArticle));
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(
        QRegularExpression::escape(QStringLiteral("Selected article: https://www.example.org/story/1")))))
        << app.output().toStdString();
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("sidebar.png"), *main));

    // Drag the second Science article onto Business: it is filed there, its subcategory untouched.
    const int secondArticle = firstArticle + articleHeight;
    // Worked number: 138 + 28 + 2×56 + 28 = 306. That is past Science's header half, its two
    // articles and the Technology header, down to the centre of the Business header.
    const int business = science + groupHeight + 2 * articleHeight + groupHeight;
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), *main, QString::number(lineX),
                 QString::number(secondArticle), QStringLiteral("mousedown"), QStringLiteral("1")}));
    // Moves in ten steps 60 ms apart. From y 236 to 306 the gap is 70, so step 5 is at 236 + 35 =
    // 271; x grows by step so every move changes position.
    for (int step = 1; step <= 10; ++step) {
        QTest::qWait(60);
        const int y = secondArticle + (business - secondArticle) * step / 10;
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), *main,
                             QString::number(lineX + step), QString::number(y)}));
    }
    QTest::qWait(300);
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Polls the library file for up to 10 s until the dragged article's category reads Business.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sql(app, QStringLiteral("SELECT category FROM articles WHERE url = '%1'").arg(url(2))) ==
                   u"Business";
        },
        10000))
        << app.output().toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("sidebar-after-drop.png"), *main));

    // The context menu of the selected (first) article: "Delete" removes it and clears the selection.
    ASSERT_TRUE(clickAt(*main, lineX, firstArticle, 3));
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("sidebar-context-menu.png"), *main));
    ASSERT_TRUE(clickAt(*main, lineX + 30, firstArticle + 14));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The article stays in the table and is only flagged, so the check reads isDeleted
            // rather than counting rows.
            return sql(app, QStringLiteral("SELECT isDeleted FROM articles WHERE url = '%1'").arg(url(1))) ==
                   u"1";
        },
        10000))
        << app.output().toStdString();
    // An empty URL after the label shows that the selection was cleared.
    EXPECT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Selected article: \\n"))))
        << app.output().toStdString();

    // The favourites filter: exactly one segment is on, however often either is clicked.
    constexpr int filterY = 777;
    constexpr int starX = 97;
    constexpr int allX = 163;
    // Clicking a segment that is already on must leave it on; only the other segment switches.
    EXPECT_EQ(filterSegments(*main, QStringLiteral("filter-all.png")), (Segments{false, true}));
    ASSERT_TRUE(clickAt(*main, allX, filterY));
    EXPECT_EQ(filterSegments(*main, QStringLiteral("filter-all-again.png")), (Segments{false, true}));
    ASSERT_TRUE(clickAt(*main, starX, filterY));
    EXPECT_EQ(filterSegments(*main, QStringLiteral("filter-star.png")), (Segments{true, false}));
    ASSERT_TRUE(clickAt(*main, starX, filterY));
    EXPECT_EQ(filterSegments(*main, QStringLiteral("filter-star-again.png")), (Segments{true, false}));
    ASSERT_TRUE(clickAt(*main, allX, filterY));
    EXPECT_EQ(filterSegments(*main, QStringLiteral("filter-all-last.png")), (Segments{false, true}));

    // Closing the main window ends the app, which must exit with code 0.
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

} // namespace
