#include "library/ArticleCache.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/window/AppUnderTest.h"
#include "tests/support/window/FocusTrail.h"

#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::FakeOpenAIService;
using brevora::test::FocusTrail;
using brevora::test::runTool;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Settings");
const QString aboutTitle = QStringLiteral("About Brevora");
const QString goodKey = QStringLiteral("sk-proj-chrome-test-0123456789abcdef");

QImage screenshot(const QString &name, const QString &window)
{
    if (!AppUnderTest::screenshot(name, window)) {
        return {};
    }
    return QImage(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/") + name);
}

bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

bool clickAt(const QString &window, int x, int y)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

bool typeText(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// How many pixels of a rectangle differ between two shots of the same window.
int differingPixels(const QImage &one, const QImage &other, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += one.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

class ChromeWindow : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("QT_LOGGING_RULES", FocusTrail::loggingRule.toUtf8()); }
    void TearDown() override { qunsetenv("QT_LOGGING_RULES"); }

    void closeSettingsIfShown()
    {
        if (const auto settings = AppUnderTest::waitForWindow(settingsTitle, 5000)) {
            ASSERT_TRUE(AppUnderTest::closeWindow(*settings));
            ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle));
        }
    }

    AppUnderTest app;
    FocusTrail trail{app};
};

// First start: the alert sits clear of the key field and Return closes it; the field hides the key until
// "Show the key"; a saved key is confirmed before the window closes; opened again, the window lists the
// service's own models and shows the stored key only as text.
TEST_F(ChromeWindow, FirstStartAsksForTheKeyHidesItConfirmsItAndListsTheServicesModels)
{
    FakeOpenAIService service;
    service.setHandler([](const brevora::test::RecordedRequest &request) {
        return request.header("authorization") == "Bearer " + goodKey.toUtf8()
                   ? FakeOpenAIService::Answer::models()
                   : FakeOpenAIService::Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
    });
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), service.baseUrl().toString());
    }
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))));
    QTest::qWait(800);
    EXPECT_FALSE(screenshot(QStringLiteral("first-start-settings.png"), *settings).isNull());

    ASSERT_TRUE(AppUnderTest::focus(*settings));
    EXPECT_EQ(trail.press(QStringLiteral("Return")), u"API Key") << "Return closes the alert";
    ASSERT_TRUE(typeText(goodKey));
    QTest::qWait(300);
    const QImage hidden = screenshot(QStringLiteral("first-start-key-hidden.png"), *settings);
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Show the key");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("space")));
    QTest::qWait(300);
    const QImage shown = screenshot(QStringLiteral("first-start-key-shown.png"), *settings);
    EXPECT_EQ(trail.press(QStringLiteral("shift+Tab")), u"API Key");
    EXPECT_EQ(trail.press(QStringLiteral("Tab")), u"Hide the key");
    ASSERT_FALSE(hidden.isNull());
    ASSERT_FALSE(shown.isNull());
    // Dots become the key's letters in the lower half of the window, where the field is.
    EXPECT_GT(
        differingPixels(hidden, shown, QRect(0, hidden.height() / 2, hidden.width(), hidden.height() / 2)),
        200);

    // Saved with Return in the field: the window says so, then closes by itself.
    EXPECT_EQ(trail.press(QStringLiteral("shift+Tab")), u"API Key");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !service.server().requestsTo(QStringLiteral("/v1/models")).isEmpty(); }, 10'000));
    QTest::qWait(400);
    EXPECT_FALSE(screenshot(QStringLiteral("settings-key-saved.png"), *settings).isNull());
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();
    QTest::qWait(300);
    EXPECT_FALSE(screenshot(QStringLiteral("first-start-welcome.png"), *main).isNull());

    // Opened again: the service's own model list is read and offered.
    const qsizetype modelReads = service.server().requestsTo(QStringLiteral("/v1/models")).size();
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma")));
    const auto again = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(again);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return service.server().requestsTo(QStringLiteral("/v1/models")).size() > modelReads; },
        10'000));
    QTest::qWait(800);
    EXPECT_FALSE(screenshot(QStringLiteral("settings-stored-key.png"), *again).isNull());
    // The model list opens from the arrow at the right end of the model field (found in a screenshot of
    // this layout): the stored model first, then the service's.
    ASSERT_TRUE(clickAt(*again, 448, 263));
    QTest::qWait(600);
    EXPECT_FALSE(screenshot(QStringLiteral("settings-service-models.png"), *again).isNull());
    ASSERT_TRUE(clickAt(*again, 448, 263));
    QTest::qWait(300);
    EXPECT_EQ(QSettings(app.preferencesFile(), QSettings::IniFormat)
                  .value(QStringLiteral("openAIModel"), QStringLiteral("gpt-4o"))
                  .toString(),
              QStringLiteral("gpt-4o"))
        << "looking at the list changes nothing";
    ASSERT_TRUE(AppUnderTest::closeWindow(*again));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle));
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

TEST_F(ChromeWindow, AboutOpensFromTheHelpMenuAndClosesWithEscape)
{
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    closeSettingsIfShown();
    QTest::qWait(500);
    // "Help" is the last menu of the bar; its first item is "About Brevora".
    const QImage bar = screenshot(QStringLiteral("about-menu-bar.png"), *main);
    ASSERT_FALSE(bar.isNull());
    int lastTitleX = 0;
    for (int x = 0; x < bar.width() / 2; ++x) {
        for (int y = 6; y < 20; ++y) {
            if (bar.pixelColor(x, y).lightnessF() < 0.4) {
                lastTitleX = x;
            }
        }
    }
    ASSERT_GT(lastTitleX, 0);
    ASSERT_TRUE(clickAt(*main, lastTitleX - 10, 13));
    QTest::qWait(400);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    const auto about = AppUnderTest::waitForWindow(aboutTitle);
    ASSERT_TRUE(about) << app.output().toStdString();
    QTest::qWait(600);
    EXPECT_FALSE(screenshot(QStringLiteral("about.png"), *about).isNull());
    ASSERT_TRUE(AppUnderTest::focus(*about));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    EXPECT_TRUE(AppUnderTest::waitForNoWindow(aboutTitle)) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

// Thirty articles in six categories from five sites, with tags.
void seedLibrary(const QString &home)
{
    const QString documents = home + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    brevora::ArticleCache store(documents, nullptr);
    const QStringList categories{QStringLiteral("Science"),  QStringLiteral("Technology"),
                                 QStringLiteral("Business"), QStringLiteral("Health"),
                                 QStringLiteral("Politics"), QStringLiteral("Culture")};
    const QStringList hosts{QStringLiteral("www.zeitung.example"), QStringLiteral("blog.alpha.example"),
                            QStringLiteral("news.mid.example"), QStringLiteral("Beta.example"),
                            QStringLiteral("www.owls.example")};
    const QStringList subjects{QStringLiteral("Tidal energy"),     QStringLiteral("Comets"),
                               QStringLiteral("Chip design"),      QStringLiteral("Markets in spring"),
                               QStringLiteral("Sleep and memory"), QStringLiteral("City budgets")};
    for (int number = 0; number < 30; ++number) {
        const QString host = hosts.at(number % hosts.size());
        brevora::Article article =
            brevora::Article::placeholder(QStringLiteral("https://%1/story/%2").arg(host).arg(number));
        article.host = host.toLower();
        article.title = QStringLiteral("%1, part %2: what the latest reports say about it")
                            .arg(subjects.at(number % subjects.size()))
                            .arg(number);
        article.category = categories.at(number % categories.size());
        article.summary = QStringLiteral("A summary of story %1.").arg(number);
        article.tags = {QStringLiteral("weekly"),
                        number % 2 == 0 ? QStringLiteral("long read") : QStringLiteral("brief")};
        article.isFavorite = number % 7 == 0;
        store.saveArticle(article.url, article);
    }
}

// The library in light and in dark; a search opens the groups with matches and clearing it puts each group
// back as it was.
TEST_F(ChromeWindow, ALibraryOfThirtyInLightAndDarkAndASearchThatOpensGroups)
{
    seedLibrary(app.home());
    ASSERT_TRUE(app.start());
    auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    closeSettingsIfShown();
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    QTest::qWait(500);
    ASSERT_TRUE(AppUnderTest::focus(*main));

    // Open the first category (Science) with the keyboard and show its articles.
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    EXPECT_EQ(trail.press(QStringLiteral("Down")), u"Science");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Right")));
    QTest::qWait(500);
    EXPECT_TRUE(trail.press(QStringLiteral("Down")).startsWith(u"Tidal energy, part 0"));
    QTest::qWait(500);
    EXPECT_FALSE(screenshot(QStringLiteral("library-30-light.png"), *main).isNull());

    // "Comets" are in Technology only (1, 7, 13, 19, 25): the search opens it and its lines show.
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    ASSERT_TRUE(typeText(QStringLiteral("comets")));
    QTest::qWait(800);
    EXPECT_FALSE(screenshot(QStringLiteral("library-search-open.png"), *main).isNull());
    trail.press(QStringLiteral("Down"));
    const QStringList found = trail.walk(QStringLiteral("Down")) + trail.walk(QStringLiteral("Up"));
    EXPECT_TRUE(found.contains(QStringLiteral("Comets, part 7: what the latest reports say about it")))
        << found.join(u" | ").toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("Science"))) << "no match there";

    // Cleared: Science is open again, Technology closed as before.
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("BackSpace")));
    QTest::qWait(800);
    trail.press(QStringLiteral("Down"));
    const QStringList restored = trail.walk(QStringLiteral("Down")) + trail.walk(QStringLiteral("Up"));
    EXPECT_TRUE(
        restored.contains(QStringLiteral("Tidal energy, part 6: what the latest reports say about it")))
        << restored.join(u" | ").toStdString();
    EXPECT_FALSE(restored.contains(QStringLiteral("Comets, part 7: what the latest reports say about it")))
        << restored.join(u" | ").toStdString();
    EXPECT_TRUE(restored.contains(QStringLiteral("Technology")));
    EXPECT_FALSE(screenshot(QStringLiteral("library-search-cleared.png"), *main).isNull());
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    ASSERT_EQ(app.waitForExit(), 0) << app.output().toStdString();

    // The same library in a dark window.
    app.setEnvironment(QStringLiteral("BREVORA_COLOR_SCHEME"), QStringLiteral("dark"));
    ASSERT_TRUE(app.start());
    main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    closeSettingsIfShown();
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    QTest::qWait(500);
    ASSERT_TRUE(AppUnderTest::focus(*main));
    EXPECT_EQ(trail.press(QStringLiteral("ctrl+l")), u"Search");
    trail.press(QStringLiteral("Down"));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Right")));
    QTest::qWait(800);
    const QImage dark = screenshot(QStringLiteral("library-30-dark.png"), *main);
    ASSERT_FALSE(dark.isNull());
    EXPECT_LT(dark.pixelColor(150, 400).lightnessF(), 0.35) << "the sidebar is dark";
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

} // namespace
