#include "library/ArticleCache.h"
#include "tests/support/window/AppUnderTest.h"
#include "tests/support/window/FocusTrail.h"

#include <QDir>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::FocusTrail;
using brevora::test::runTool;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Settings");

QString url(int number)
{
    return QStringLiteral("https://www.example.org/story/%1").arg(number);
}

// Two articles filed under "Science", with their summaries, so that opening one reads nothing.
void seedLibrary(const QString &home)
{
    const QString documents = home + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    brevora::ArticleCache store(documents, nullptr);
    const char *titles[] = {"Deep sea vents", "Comets up close"};
    for (int number = 1; number <= 2; ++number) {
        brevora::Article article = brevora::Article::placeholder(url(number));
        article.host = QStringLiteral("www.example.org");
        article.title = QString::fromUtf8(titles[number - 1]);
        article.category = QStringLiteral("Science");
        article.summary = QStringLiteral("A short summary of the story.");
        store.saveArticle(article.url, article);
    }
}

QString sql(const AppUnderTest &app, const QString &statement)
{
    return runTool(QStringLiteral("sqlite3"),
                   {app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"), statement})
        .value_or(QStringLiteral("(sqlite3 failed)"))
        .trimmed();
}

class KeyboardWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QT_LOGGING_RULES", FocusTrail::loggingRule.toUtf8());
        seedLibrary(app.home());
        ASSERT_TRUE(app.start());
        main = AppUnderTest::waitForWindow(mainTitle);
        ASSERT_TRUE(main) << app.output().toStdString();
    }
    void TearDown() override { qunsetenv("QT_LOGGING_RULES"); }

    AppUnderTest app;
    FocusTrail trail{app};
    std::optional<QString> main;
};

TEST_F(KeyboardWindow, AlertsAndTheSettingsSheetCloseFromTheKeyboard)
{
    // First start: the settings window with "API Key Required"; Return takes the alert's OK and the key field
    // has the keyboard; Escape closes the window.
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))));
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("keyboard-key-alert.png"), *settings));
    EXPECT_EQ(trail.press(QStringLiteral("Return")), u"API Key");
    // Tab goes round the settings; every stop has a name.
    QStringList stops;
    for (int step = 0; step < 14 && stops.count(QStringLiteral("API Key")) < 1; ++step) {
        stops.append(trail.press(QStringLiteral("Tab")));
    }
    EXPECT_TRUE(stops.contains(QStringLiteral("API Key"))) << stops.join(u", ").toStdString();
    EXPECT_FALSE(stops.contains(QString())) << stops.join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();

    // The main window's alert: Escape dismisses it, Return accepts it.
    ASSERT_TRUE(AppUnderTest::setClipboard(QStringLiteral("no link here")));
    ASSERT_TRUE(AppUnderTest::focus(*main));
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    const QRegularExpression alertShown(QStringLiteral("Alert: Nothing to add"));
    for (const QString &closing : {QStringLiteral("Escape"), QStringLiteral("Return")}) {
        const qsizetype shownBefore = app.output().count(alertShown);
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.output().count(alertShown) > shownBefore; }, 10000))
            << app.output().toStdString();
        QTest::qWait(400);
        ASSERT_TRUE(AppUnderTest::pressKeys(closing));
        QTest::qWait(400);
        EXPECT_EQ(trail.all().constLast(), u"Search") << closing.toStdString();
    }

    // Ctrl+= and Ctrl++ enlarge the text (16 -> 18), Ctrl+0 goes back to 16 and Ctrl+- gives 15.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+equal")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+plus")));
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(QSettings(app.preferencesFile(), QSettings::IniFormat).value("fontSize").toDouble(),
                     18.0);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+0")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+minus")));
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(QSettings(app.preferencesFile(), QSettings::IniFormat).value("fontSize").toDouble(),
                     15.0);

    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

TEST_F(KeyboardWindow, SidebarReaderAndToolbarAreReachedAndUsedWithKeysAlone)
{
    if (const auto settings = AppUnderTest::waitForWindow(settingsTitle)) {
        ASSERT_TRUE(AppUnderTest::closeWindow(*settings));
        ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle));
    }
    ASSERT_TRUE(AppUnderTest::focus(*main));
    QTest::qWait(1000);

    // Ctrl+L and "/" reach the search field from anywhere; Down goes on to the library's first group.
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"Science");
    EXPECT_EQ(trail.press(QStringLiteral("slash")), u"Search");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Science");
    // Shift+Tab goes back the same way.
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Favourites only");
    EXPECT_EQ(trail.press(QStringLiteral("shift+Tab")), u"Science");
    EXPECT_EQ(trail.press(QStringLiteral("shift+Tab")), u"Search");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Science");

    // Right opens the group, Right again enters it, Down and Up move over its articles, Left goes back to the
    // group and Left again closes it: Down then skips the heading "Sites" to the site group.
    EXPECT_EQ(trail.press(QStringLiteral("Right")), u"Science");
    EXPECT_EQ(trail.press(QStringLiteral("Right")), u"Deep sea vents");
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"Comets up close");
    EXPECT_EQ(trail.press(QStringLiteral("Up")), u"Deep sea vents");
    EXPECT_EQ(trail.press(QStringLiteral("Left")), u"Science");
    trail.press(QStringLiteral("Left"));
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"www.example.org");
    EXPECT_EQ(trail.press(QStringLiteral("Up")), u"Science");

    // Enter opens an article; a visible frame marks the line that has the keyboard.
    trail.press(QStringLiteral("Right"));
    EXPECT_EQ(trail.press(QStringLiteral("Right")), u"Deep sea vents");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(app.waitForOutput(
        QRegularExpression(QRegularExpression::escape(QStringLiteral("Selected article: ") + url(1)))))
        << app.output().toStdString();
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("keyboard-sidebar.png"), *main));

    // Tab goes on through the favourites filter, the article's toolbar and the reader, then round to the
    // window's toolbar; every stop has a name.
    const qsizetype before = trail.all().size();
    QStringList stops;
    for (int step = 0; step < 12 && !stops.contains(QStringLiteral("Add link")); ++step) {
        stops.append(trail.press(QStringLiteral("Tab")));
        if (stops.constLast() == u"Summary") {
            EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("keyboard-reader.png"), *main));
        }
    }
    // The in-text search field is on the path while its bar is shown.
    stops.removeAll(QStringLiteral("Find in summary"));
    EXPECT_EQ(stops,
              (QStringList{QStringLiteral("Favourites only"), QStringLiteral("All articles"),
                           QStringLiteral("Favourite"), QStringLiteral("Reload"), QStringLiteral("Web page"),
                           QStringLiteral("Share"), QStringLiteral("Summary"), QStringLiteral("Add link")}))
        << stops.join(u", ").toStdString();
    const QStringList reached = trail.all().mid(before);
    EXPECT_FALSE(reached.contains(QString())) << reached.join(u", ").toStdString();

    // Back in the list its line is where it was; Delete removes the line's article (the other one stays).
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"Deep sea vents");
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"Comets up close");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Delete")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sql(app, QStringLiteral("SELECT isDeleted FROM articles WHERE url = '%1'").arg(url(2))) ==
                   u"1";
        },
        10000))
        << app.output().toStdString();
    EXPECT_EQ(sql(app, QStringLiteral("SELECT isDeleted FROM articles WHERE url = '%1'").arg(url(1))), u"0");

    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

} // namespace
