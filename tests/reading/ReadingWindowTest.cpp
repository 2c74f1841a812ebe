#include "settings/APIKeyManager.h"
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
using brevora::test::RecordedRequest;

namespace {

const QString settingsTitle = QStringLiteral("Settings");
const QString mainTitle = QStringLiteral("Brevora");

bool resize(const QString &window, int width, int height)
{
    return brevora::test::runTool(
               QStringLiteral("xdotool"),
               {QStringLiteral("windowsize"), window, QString::number(width), QString::number(height)})
        .has_value();
}
bool clickAt(const QString &window, int x, int y)
{
    return brevora::test::runTool(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                   QString::number(x), QString::number(y), QStringLiteral("click"),
                                   QStringLiteral("1")})
        .has_value();
}

// Whether a screenshot shows the selection colour (a strong blue) at a point.
bool showsSelectionAt(const QString &screenshot, int x, int y)
{
    const QColor colour =
        QImage(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/") + screenshot).pixelColor(x, y);
    return colour.blue() - colour.red() > 80;
}

const QString goodKey = QStringLiteral("sk-proj-window-test-0123456789");

// The real program on its first start: no key, so the settings window comes up asking for one. A key
// typed there is checked with the service (a local one, set as the service address) and stored; then a
// link added from the clipboard is read and its summary streams into the reader.
TEST(ReadingWindow, FirstStartAsksForAKeyThenALinkIsReadIntoTheReader)
{
    brevora::test::StagedModelService model;
    model.summary = [](const RecordedRequest &request) {
        if (request.header("authorization") != "Bearer " + goodKey.toUtf8()) {
            return FakeOpenAIService::Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
        }
        return FakeOpenAIService::Answer::stream({QStringLiteral("**Owls** see "), QStringLiteral("well at "),
                                                  QStringLiteral("night and hear "),
                                                  QStringLiteral("their prey.")},
                                                 300);
    };
    FakeOpenAIService &service = model.service;
    service.server().route(QStringLiteral("/v1/models"), [](const brevora::test::HttpRequest &request) {
        return request.header("authorization") == "Bearer " + goodKey.toUtf8()
                   ? brevora::test::HttpResponse::file(
                         FakeOpenAIService::corpusPath(QStringLiteral("models-list.json")),
                         "application/json")
                   : brevora::test::HttpResponse::file(
                         FakeOpenAIService::corpusPath(QStringLiteral("error-401-invalid-api-key.json")),
                         "application/json", 401);
    });
    brevora::test::LocalHttpServer pages;
    pages.route(QStringLiteral("/owls"), brevora::test::HttpResponse::html(brevora::test::owlsArticlePage));

    AppUnderTest app;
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
    QTest::qWait(1500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("settings-window.png"), *settings));

    // "API Key Required" comes up; dismissed, it leaves the focus in the key field.
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Alert: API Key Required"))))
        << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::focus(*settings));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(300);
    ASSERT_TRUE(
        brevora::test::runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                           QStringLiteral("20"), goodKey}));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();

    // The key's check, then the settings' model list read with the new key.
    EXPECT_EQ(service.server().requestsTo(QStringLiteral("/v1/models")).size(), 2);
    const auto storedKey = [] {
        return brevora::test::runTool(
                   QStringLiteral("secret-tool"),
                   {QStringLiteral("lookup"), QStringLiteral("user"), QStringLiteral("openai_apikey")})
            .value_or(QString());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedKey() == goodKey; }, 10'000)) << storedKey().toStdString();

    // A link from the clipboard: the summary streams into the reader, piece by piece.
    const QString link = pages.url(QStringLiteral("/owls")).toString();
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(resize(*main, 1000, 700)); // a 740-point detail area: no web column
    ASSERT_TRUE(AppUnderTest::setClipboard(link));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("ReaderView:init"))))
        << app.output().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.stagesRequested().contains(brevora::test::Stage::summary); }, 30'000))
        << app.output().toStdString();
    QTest::qWait(700);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reader-streaming.png"), *main));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.stagesRequested().contains(brevora::test::Stage::tags); }, 30'000))
        << app.output().toStdString();
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reader-narrow-window.png"), *main));
    const auto storedSummary = [&] {
        return brevora::test::runTool(QStringLiteral("sqlite3"),
                                      {app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"),
                                       QStringLiteral("SELECT summary FROM articles")})
            .value_or(QStringLiteral("(sqlite3 failed)"))
            .trimmed();
    };
    EXPECT_EQ(storedSummary(), brevora::test::StagedModelService::emphasized);
    EXPECT_FALSE(app.output().contains(goodKey)) << "the key never reaches the program's output";

    // The same link added again while it is shown: the row starts over, and the detail view is made afresh
    // and reads it again instead of showing the old summary over the emptied row.
    const auto requestsOf = [&](brevora::test::Stage stage) { return model.stagesRequested().count(stage); };
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf(brevora::test::Stage::summary) == 2; }, 30'000))
        << app.output().toStdString();
    QTest::qWait(700);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reader-added-again.png"), *main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf(brevora::test::Stage::tags) == 2; }, 30'000))
        << app.output().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return storedSummary() == brevora::test::StagedModelService::emphasized; }, 10'000));

    // Wide, with the web page shown from the toolbar: the page beside the summary.
    ASSERT_TRUE(resize(*main, 1500, 800));
    ASSERT_TRUE(brevora::test::runTool(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QStringLiteral("--window"), *main,
                                        QStringLiteral("1442"), QStringLiteral("39"), QStringLiteral("click"),
                                        QStringLiteral("1")}));
    QTest::qWait(3000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reader-wide-window.png"), *main));
    EXPECT_GE(pages.requestsTo(QStringLiteral("/owls")).size(), 2) << "the web column loaded the page";

    // Opened again, the settings window shows the stored key masked.
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma")));
    const auto reopened = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(reopened);
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("settings-window-key-stored.png"), *reopened));

    // The model list starts with the stored model, "gpt-4o", and marks it; the service's models follow. The
    // field is at 263 (below the line naming the font used for the missing "Helvetica"); the list opens over
    // it, its rows at 265 and 291.
    ASSERT_TRUE(clickAt(*reopened, 449, 263));
    QTest::qWait(800);
    ASSERT_TRUE(AppUnderTest::screenshot(QStringLiteral("settings-model-list.png"), *reopened));
    EXPECT_TRUE(showsSelectionAt(QStringLiteral("settings-model-list.png"), 300, 265));
    EXPECT_FALSE(showsSelectionAt(QStringLiteral("settings-model-list.png"), 300, 291));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(300);

    // A model id typed into the field is stored once the field loses the focus, without Enter.
    const auto storedModel = [&] {
        return QSettings(app.preferencesFile(), QSettings::IniFormat)
            .value(QStringLiteral("openAIModel"))
            .toString();
    };
    const QString modelBefore = storedModel();
    ASSERT_TRUE(clickAt(*reopened, 270, 263));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(brevora::test::runTool(QStringLiteral("xdotool"),
                                       {QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral("llama3.1:8b")}));
    QTest::qWait(300);
    EXPECT_EQ(storedModel(), modelBefore) << "typing alone stores nothing";
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Tab")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedModel() == QStringLiteral("llama3.1:8b"); }, 5000))
        << storedModel().toStdString();
    ASSERT_TRUE(clickAt(*reopened, 449, 263));
    QTest::qWait(800);
    ASSERT_TRUE(AppUnderTest::screenshot(QStringLiteral("settings-model-typed.png"), *reopened));
    EXPECT_TRUE(showsSelectionAt(QStringLiteral("settings-model-typed.png"), 300, 265))
        << "the typed id is kept, first";
    EXPECT_FALSE(showsSelectionAt(QStringLiteral("settings-model-typed.png"), 300, 291));
}

} // namespace
