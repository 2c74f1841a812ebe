#include "library/ArticleCache.h"
#include "tests/support/window/AppUnderTest.h"
#include "tests/support/window/FocusTrail.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::FocusTrail;
using brevora::test::runTool;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Einstellungen");

// One article filed under "Science", with its summary, so the sidebar has a section and a group.
void seedLibrary(const QString &home)
{
    const QString documents = home + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    brevora::ArticleCache store(documents, nullptr);
    brevora::Article article =
        brevora::Article::placeholder(QStringLiteral("https://www.example.org/story/1"));
    article.host = QStringLiteral("www.example.org");
    article.title = QStringLiteral("Deep sea vents");
    article.category = QStringLiteral("Science");
    article.summary = QStringLiteral("A short summary of the story.");
    store.saveArticle(article.url, article);
}

class GermanWindow : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("QT_LOGGING_RULES", FocusTrail::loggingRule.toUtf8()); }
    void TearDown() override { qunsetenv("QT_LOGGING_RULES"); }

    AppUnderTest app;
    FocusTrail trail{app};
};

// The program started in a German locale: window titles, the settings, the alerts, the sidebar and the
// names a screen reader announces are German; the screenshots show the menus and the welcome view.
TEST_F(GermanWindow, TheWindowFollowsAGermanLocale)
{
    seedLibrary(app.home());
    app.setEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    app.setEnvironment(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();

    // First start without a key: the German settings window asks for one.
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))));
    QTest::qWait(600);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("german-settings-alert.png"), *settings));
    ASSERT_TRUE(AppUnderTest::focus(*settings));
    EXPECT_EQ(trail.press(QStringLiteral("Return")), u"API-Schlüssel");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Schlüssel anzeigen");
    QTest::qWait(300);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("german-settings.png"), *settings));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();

    // The main window: the sidebar's search field and filter, and an alert, in German.
    ASSERT_TRUE(app.waitForLibraryShown());
    ASSERT_TRUE(AppUnderTest::focus(*main));
    QTest::qWait(400);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("german-main.png"), *main));
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Suchen");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Science");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Nur Favoriten");
    ASSERT_TRUE(AppUnderTest::setClipboard(QStringLiteral("no link here")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
    EXPECT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: Nichts hinzuzufügen"))))
        << app.output().toStdString();
    QTest::qWait(400);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("german-alert.png"), *main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));

    // The "Datei" menu, the second title of the bar (where it lies in the screenshot of this layout).
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QStringLiteral("--window"), *main, QStringLiteral("80"),
                         QStringLiteral("13"), QStringLiteral("click"), QStringLiteral("1")}));
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("german-file-menu.png"), *main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));

    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

} // namespace
