/*
 * Runs the whole program twice against a local model service and page server, then judges its
 * colours from screenshots. The first run asks for a dark scheme through the environment, and the
 * second asks for a light one on the same home, so the key typed in the first run is reused. The
 * first run types the key into the settings window that opens on first start, adds an article from
 * the clipboard, and waits until the tags stage is requested. The lightness of pixels at fixed
 * points in a 1000×700 window shows whether the toolbar, the + symbol and the reader page came out
 * dark or light.
 */
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/ArticlePages.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::FakeOpenAIService;

namespace {

const QString settingsTitle = QStringLiteral("Settings");
const QString mainTitle = QStringLiteral("Brevora");
// Typed into the settings window during the first start.
const QString key = QStringLiteral("sk-proj-theme-test-0123456789");

// Returns a null image when the screenshot fails, so callers check isNull.
QImage screenshot(const QString &name, const QString &window)
{
    if (!AppUnderTest::screenshot(name, window)) {
        return {};
    }
    return QImage(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/") + name);
}

// The lightest and the darkest pixel in a square around a point, as lightness from 0 to 1.
std::pair<double, double> lightnessRange(const QImage &image, QPoint centre, int radius)
{
    // Both extremes start at the opposite end, so the first pixel read sets both. The square is
    // 2*radius+1 pixels wide, for example 17×17 for a radius of 8.
    double lightest = 0;
    double darkest = 1;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            const double lightness = image.pixelColor(x, y).lightnessF();
            lightest = std::max(lightest, lightness);
            darkest = std::min(darkest, lightness);
        }
    }
    return {lightest, darkest};
}

bool resize(const QString &window, int width, int height)
{
    // Succeeds when the tool call returns a value.
    return brevora::test::runTool(
               QStringLiteral("xdotool"),
               {QStringLiteral("windowsize"), window, QString::number(width), QString::number(height)})
        .has_value();
}

// The "+" of the toolbar, at the right end of the 260-point sidebar column, and the bare toolbar left of it.
const QPoint addButton(239, 39);
const QPoint sidebarToolbar(150, 39);
// Within the reader's text column, below the text.
const QPoint readerPage(600, 600);

// The program asked for a dark scheme draws its symbols and its reader light on dark; started again
// without, the same library is dark on light.
TEST(ThemeWindow, SymbolsAndTheReaderFollowTheDarkOrLightPalette)
{
    brevora::test::StagedModelService model;
    model.summary = [](const brevora::test::RecordedRequest &) {
        // The summary is streamed in two pieces containing a heading, bold text and a link, so the
        // reader has styled text to draw.
        return FakeOpenAIService::Answer::stream(
            {QStringLiteral("## Owls\n\n**Owls** see well at night; "),
             QStringLiteral("read [more](https://example.org/owls).\n\nThey hear their prey.")},
            100);
    };
    // The model list is served from a corpus file.
    model.service.server().route(QStringLiteral("/v1/models"), [](const brevora::test::HttpRequest &) {
        return brevora::test::HttpResponse::file(
            FakeOpenAIService::corpusPath(QStringLiteral("models-list.json")), "application/json");
    });
    brevora::test::LocalHttpServer pages;
    pages.route(QStringLiteral("/owls"), brevora::test::HttpResponse::html(brevora::test::owlsArticlePage));

    AppUnderTest app;
    // The preference directory must exist before QSettings writes there. The base URL stored in it
    // points the program at the local model service.
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
    }
    app.setEnvironment(QStringLiteral("BREVORA_COLOR_SCHEME"), QStringLiteral("dark"));
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))))
        << app.output().toStdString();
    QTest::qWait(500);
    EXPECT_FALSE(screenshot(QStringLiteral("dark-first-start-settings.png"), *settings).isNull());
    ASSERT_TRUE(AppUnderTest::focus(*settings));
    // After a single Escape, the key is typed into the settings window, and Return must close that
    // window.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(300);
    ASSERT_TRUE(
        brevora::test::runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                           QStringLiteral("20"), key}));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();

    const QString link = pages.url(QStringLiteral("/owls")).toString();
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(resize(*main, 1000, 700)); // no web column: the reader fills the detail area
    ASSERT_TRUE(AppUnderTest::setClipboard(link));
    // The link put on the clipboard just before is what ctrl+d adds.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
    // The wait is for the tags stage to be requested. The pause after it gives the window time to
    // draw before the screenshot.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.stagesRequested().contains(brevora::test::Stage::tags); }, 30'000))
        << app.output().toStdString();
    QTest::qWait(1500);

    const QImage dark = screenshot(QStringLiteral("dark-reader.png"), *main);
    ASSERT_FALSE(dark.isNull());
    // The square around the + must hold both extremes: light strokes above 0.7 and dark toolbar
    // below 0.35. A blank or evenly grey spot fails this.
    const auto [plusLightest, plusDarkest] = lightnessRange(dark, addButton, 8);
    EXPECT_LT(dark.pixelColor(sidebarToolbar).lightnessF(), 0.35) << "the toolbar is dark";
    EXPECT_GT(plusLightest, 0.7) << "the + is drawn light on it";
    EXPECT_LT(plusDarkest, 0.35);
    EXPECT_LT(dark.pixelColor(readerPage).lightnessF(), 0.3) << "the reader's page is dark";

    // ctrl+comma opens the settings window again, so its dark look is captured too.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma")));
    const auto darkSettings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(darkSettings);
    QTest::qWait(1000);
    EXPECT_FALSE(screenshot(QStringLiteral("dark-settings.png"), *darkSettings).isNull());
    ASSERT_TRUE(AppUnderTest::closeWindow(*darkSettings));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle));
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    // A clean exit with code 0 is required before the second run reuses the same home.
    ASSERT_EQ(app.waitForExit(), 0) << app.output().toStdString();

    // The same home and key, the light palette of the bare display.
    app.setEnvironment(QStringLiteral("BREVORA_COLOR_SCHEME"), QStringLiteral("light"));
    ASSERT_TRUE(app.start());
    const auto lightMain = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(lightMain) << app.output().toStdString();
    ASSERT_TRUE(resize(*lightMain, 1000, 700));
    // There is no key prompt this time, so the window appears directly. The longer pause lets the
    // library draw.
    QTest::qWait(2000);
    const QImage light = screenshot(QStringLiteral("light-library.png"), *lightMain);
    ASSERT_FALSE(light.isNull());
    // The thresholds mirror the dark run: the toolbar is above 0.8, and the + has a dark stroke
    // below 0.3 against a light background above 0.8.
    const auto [lightPlusLightest, lightPlusDarkest] = lightnessRange(light, addButton, 8);
    EXPECT_GT(light.pixelColor(sidebarToolbar).lightnessF(), 0.8) << "the toolbar is light";
    EXPECT_LT(lightPlusDarkest, 0.3) << "the + is drawn dark on it";
    EXPECT_GT(lightPlusLightest, 0.8);
    ASSERT_TRUE(AppUnderTest::closeWindow(*lightMain));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

} // namespace
