#include "library/ArticleCache.h"
#include "tests/support/window/AppUnderTest.h"
#include "tests/support/window/FocusTrail.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::runTool;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Settings");

const QString falconsUrl = QStringLiteral("https://birds.example/falcons");
const QString lakeUrl = QStringLiteral("https://travel.example/lake");
const QString ventsUrl = QStringLiteral("https://sea.example/vents");

void save(brevora::ArticleCache &store, const QString &url, const QString &title, const QString &summary,
          const QString &text)
{
    brevora::Article article = brevora::Article::placeholder(url);
    article.title = title;
    article.summary = summary;
    article.article = text;
    article.category = QStringLiteral("Nature");
    store.saveArticle(url, article);
}

QImage screenshot(const QString &name, const QString &window)
{
    // Off every control, so that no tooltip covers what the screenshot shows.
    (void)runTool(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("719")});
    QTest::qWait(300);
    if (!AppUnderTest::screenshot(name, window)) {
        return {};
    }
    return QImage(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/") + name);
}

class TextSearchWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QT_LOGGING_RULES", brevora::test::FocusTrail::loggingRule.toUtf8());
        const QString documents = app.home() + QStringLiteral("/.local/share/Brevora");
        QDir().mkpath(documents);
        brevora::ArticleCache store(documents, nullptr);
        // The word is in the title and summary of one article, in the page text only of another, and
        // nowhere in the third.
        save(store, lakeUrl, QStringLiteral("A week by the lake"), QStringLiteral("Swimming and walking."),
             QStringLiteral(
                 "On the third day a kestrel hovered over the reeds, then dropped into the grass."));
        save(store, falconsUrl, QStringLiteral("The kestrel, a small falcon"),
             QStringLiteral("The kestrel hovers before it strikes. Every kestrel hunts alone."),
             QStringLiteral("Falcons of Europe."));
        save(store, ventsUrl, QStringLiteral("Deep sea vents"), QStringLiteral("Vents on the sea floor."),
             QStringLiteral("Hot water and tube worms."));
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
        ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))));
        QTest::qWait(300);
        ASSERT_TRUE(AppUnderTest::focus(*settings));
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
        QTest::qWait(300);
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
        ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();
        ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
        ASSERT_TRUE(AppUnderTest::focus(*main));
        QTest::qWait(300);
    }

    bool logged(const QString &line, int timeoutMs = 10000)
    {
        return app.waitForOutput(QRegularExpression(QRegularExpression::escape(line)), timeoutMs);
    }

    // Types the query into the sidebar's search field and waits for the section's answer.
    void search(const QString &query, int expectedMatches)
    {
        ASSERT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
        ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                        QStringLiteral("60"), query}));
        ASSERT_TRUE(logged(QStringLiteral("Text matches: %1").arg(expectedMatches)))
            << app.output().toStdString();
        QTest::qWait(500);
    }

    AppUnderTest app;
    brevora::test::FocusTrail trail{app};
    std::optional<QString> main;
};

// Typing into the sidebar's search lists the articles whose text holds the words, best first (the title
// before the page text), under "In article text"; the keyboard reaches them after the groups, and opening
// one opens the reader's find bar on the word.
TEST_F(TextSearchWindow, MatchesInTheArticleTextAreListedAndOpenTheFindBar)
{
    start();
    search(QStringLiteral("kestrel"), 2);
    const QImage shown = screenshot(QStringLiteral("text-search-light.png"), *main);
    EXPECT_FALSE(shown.isNull());

    // Past the list of groups, the section's list: its first match is the article with the word in its title.
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Nature");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"The kestrel, a small falcon");
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"A week by the lake");
    EXPECT_EQ(trail.press(QStringLiteral("Up")), u"The kestrel, a small falcon");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(logged(QStringLiteral("Selected article: ") + falconsUrl)) << app.output().toStdString();
    // The find bar stands on the first place the reader shows the word.
    EXPECT_TRUE(logged(QStringLiteral("Find: 1 of "))) << app.output().toStdString();
    EXPECT_FALSE(screenshot(QStringLiteral("text-search-opened.png"), *main).isNull());

    // A word found nowhere says so.
    search(QStringLiteral("tundra"), 0);
}

TEST_F(TextSearchWindow, TheSectionReadsInADarkPalette)
{
    app.setEnvironment(QStringLiteral("BREVORA_COLOR_SCHEME"), QStringLiteral("dark"));
    start();
    search(QStringLiteral("kestrel"), 2);
    const QImage dark = screenshot(QStringLiteral("text-search-dark.png"), *main);
    ASSERT_FALSE(dark.isNull());
}

} // namespace
