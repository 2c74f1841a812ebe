/*
 * Runs the built program end to end against a local HTTP service whose address is written into the
 * preferences before start. The handler answers the model list only when the authorization header
 * carries the expected key, and a 401 error otherwise. The test types the key into the settings
 * window, then checks the service request, the key read back from the keyring with secret-tool,
 * and that the program's output never shows the key. Reopening the window with ctrl+comma shows
 * the stored key masked.
 */
#include "settings/APIKeyManager.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::FakeOpenAIService;
using brevora::test::RecordedRequest;

namespace {

const QString settingsTitle = QStringLiteral("Settings");
const QString goodKey = QStringLiteral("sk-proj-window-test-0123456789");

// The real program on its first start: no key, so the settings window comes up asking for one. A key
// typed there is checked with the service (a local one, set as the service address) and stored.
TEST(SettingsWindowKey, FirstStartAsksForAKeyThatIsCheckedAndStored)
{
    FakeOpenAIService service;
    service.setHandler([](const RecordedRequest &request) {
        return request.header("authorization") == "Bearer " + goodKey.toUtf8()
                   ? FakeOpenAIService::Answer::models()
                   : FakeOpenAIService::Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
    });
    AppUnderTest app;
    // The folder must exist before QSettings writes, so the preferences file is where the program
    // will read it.
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        // The block lets QSettings be destroyed, which syncs the value to disk before the program
        // starts.
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), service.baseUrl().toString());
    }
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(AppUnderTest::waitForWindow(QStringLiteral("Brevora"))) << app.output().toStdString();
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    // The fixed waits give the window time to draw before a screenshot or a keystroke.
    QTest::qWait(1500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("settings-window.png"), *settings));

    // Dismiss "API Key Required"; the key field has the focus.
    ASSERT_TRUE(AppUnderTest::focus(*settings));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(300);
    ASSERT_TRUE(
        brevora::test::runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                           QStringLiteral("20"), goodKey}));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    // The window closing is the sign that the key was checked and accepted.
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();

    ASSERT_FALSE(service.requests().isEmpty());
    // The last request must be the model list sent with the typed key, showing that the key was
    // checked with the service.
    EXPECT_EQ(service.requests().last().path, QStringLiteral("/v1/models"));
    EXPECT_EQ(service.requests().last().header("authorization"), "Bearer " + goodKey.toUtf8());
    const auto stored = brevora::test::runTool(
        QStringLiteral("secret-tool"),
        {QStringLiteral("lookup"), QStringLiteral("user"), QStringLiteral("openai_apikey")});
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, goodKey);
    EXPECT_FALSE(app.output().contains(goodKey)) << "the key never reaches the program's output";

    // Opened again, the window shows the stored key masked.
    ASSERT_TRUE(AppUnderTest::focus(*AppUnderTest::waitForWindow(QStringLiteral("Brevora"))));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma")));
    const auto reopened = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(reopened);
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("settings-window-key-stored.png"), *reopened));
    EXPECT_FALSE(brevora::APIKeyManager::maskedAPIKey(goodKey).contains(goodKey));
}

} // namespace
