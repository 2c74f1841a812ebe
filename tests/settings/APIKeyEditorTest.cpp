#include "ui/settings/APIKeyEditor.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace brevora;
using brevora::test::FakeOpenAIService;
using brevora::test::RecordedRequest;

namespace {

const QString goodKey = u"sk-proj-accepted-0123456789abcdef"_qs;

QByteArray keyringSecret()
{
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("user"), QStringLiteral("openai_apikey")});
    lookup.waitForFinished(30'000);
    return lookup.readAllStandardOutput();
}

// Receives what would open in the default browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// The key of the test process, in the test's keyring: what one test stores, the next finds.
APIKeyManager &keys()
{
    static auto *const manager = new APIKeyManager;
    return *manager;
}

// The service accepts only goodKey, as the real one answers a wrong key.
class APIKeyEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.setOpenAIBaseURL(service.baseUrl().toString());
        service.setHandler([](const RecordedRequest &request) {
            return request.header("authorization") == "Bearer " + goodKey.toUtf8()
                       ? FakeOpenAIService::Answer::models()
                       : FakeOpenAIService::Answer::errorFile(
                             QStringLiteral("error-401-invalid-api-key.json"));
        });
    }

    // Saves what the field holds; true when the service accepted it.
    static bool saveAndWait(APIKeyEditor &editor)
    {
        QSignalSpy finished(&editor, &APIKeyEditor::checkFinished);
        editor.save();
        EXPECT_TRUE(finished.wait(20'000));
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    FakeOpenAIService service;
    brevora::test::TempXdg xdg;
    Settings settings{xdg.settingsFile()};
};

TEST_F(APIKeyEditorTest, BlankTextCannotBeSaved)
{
    APIKeyEditor editor(keys(), settings);
    for (const QString &text : {QString(), u"   "_qs, u"\t\n"_qs}) {
        editor.setMaskedApiKey(text);
        EXPECT_FALSE(editor.canSave());
        editor.save();
    }
    editor.setMaskedApiKey(u" sk-x "_qs);
    EXPECT_TRUE(editor.canSave());
    QTest::qWait(100);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(APIKeyEditorTest, ARefusedKeyShowsErrorAndIsNotStored)
{
    APIKeyEditor editor(keys(), settings);
    QSignalSpy closed(&editor, &APIKeyEditor::closeRequested);
    editor.setMaskedApiKey(u"sk-wrong-key-000000000000"_qs);

    EXPECT_FALSE(saveAndWait(editor));
    EXPECT_TRUE(editor.showErrorAlert());
    EXPECT_FALSE(editor.errorMessage().isEmpty());
    EXPECT_FALSE(editor.errorMessage().contains(u"sk-wrong-key-000000000000"_qs));
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(editor.maskedApiKey(), u"sk-wrong-key-000000000000"_qs) << "the text stays as typed";
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().path, u"/v1/models"_qs);
    EXPECT_EQ(service.requests().first().header("authorization"), "Bearer sk-wrong-key-000000000000");
    EXPECT_TRUE(keys().apiKey().isEmpty());
    EXPECT_TRUE(keyringSecret().isEmpty());
}

TEST_F(APIKeyEditorTest, AnAcceptedKeyIsStoredAndShownMaskedOnReopening)
{
    {
        APIKeyEditor editor(keys(), settings);
        QSignalSpy closed(&editor, &APIKeyEditor::closeRequested);
        editor.setMaskedApiKey(goodKey);
        EXPECT_TRUE(saveAndWait(editor));
        EXPECT_EQ(closed.size(), 1);
        EXPECT_FALSE(editor.showErrorAlert());
    }
    EXPECT_EQ(keys().apiKey(), goodKey);
    EXPECT_EQ(keyringSecret(), goodKey.toUtf8());

    APIKeyEditor reopened(keys(), settings);
    QSignalSpy shown(&reopened, &APIKeyEditor::maskedApiKeyChanged);
    reopened.editorShown();
    ASSERT_TRUE(shown.wait(5'000) || !reopened.maskedApiKey().isEmpty());
    EXPECT_EQ(reopened.maskedApiKey(), APIKeyManager::maskedAPIKey(goodKey));
    EXPECT_NE(reopened.maskedApiKey(), goodKey);

    // Saving the masked display unchanged sends it as the key: the service refuses it and the
    // stored key stays.
    service.clearRequests();
    EXPECT_FALSE(saveAndWait(reopened));
    EXPECT_TRUE(reopened.showErrorAlert());
    EXPECT_EQ(service.requests().first().header("authorization"),
              "Bearer " + APIKeyManager::maskedAPIKey(goodKey).toUtf8());
    EXPECT_EQ(keyringSecret(), goodKey.toUtf8());

    // Cancel drops the edit and asks for the window to close.
    QSignalSpy closed(&reopened, &APIKeyEditor::closeRequested);
    reopened.setMaskedApiKey(u"sk-half-typed"_qs);
    reopened.cancel();
    EXPECT_EQ(reopened.maskedApiKey(), APIKeyManager::maskedAPIKey(goodKey));
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(APIKeyEditorTest, TheKeyIsTrimmedAndAKeyWithAControlCharacterIsRefusedUnsent)
{
    ASSERT_TRUE(QCoro::waitFor(keys().saveAPIKey(QString())));
    APIKeyEditor editor(keys(), settings);
    for (const QString &typed :
         {u"sk-proj-accepted\r\nX-Injected: yes"_qs, u"sk-proj-accepted\n0123456789abcdef"_qs,
          u"sk-proj-accepted-0123456789abcdef\x1b"_qs}) {
        editor.setMaskedApiKey(typed);
        QSignalSpy finished(&editor, &APIKeyEditor::checkFinished);
        editor.save(); // refused before anything is sent
        ASSERT_EQ(finished.size(), 1);
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_TRUE(editor.showErrorAlert());
        EXPECT_TRUE(editor.errorMessage().contains(u"control character"_qs))
            << editor.errorMessage().toStdString();
        editor.setShowErrorAlert(false);
    }
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(keys().apiKey().isEmpty());

    // Spaces and line breaks pasted around the key never reach the service or the keyring.
    editor.setMaskedApiKey(u" \t"_qs + goodKey + u" \r\n"_qs);
    EXPECT_TRUE(saveAndWait(editor)) << editor.errorMessage().toStdString();
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().header("authorization"), "Bearer " + goodKey.toUtf8());
    EXPECT_EQ(keys().apiKey(), goodKey);
    EXPECT_EQ(keyringSecret(), goodKey.toUtf8());
}

TEST_F(APIKeyEditorTest, TheHelpButtonOpensTheKeyPage)
{
    BrowserStandIn browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    APIKeyEditor(keys(), settings).openKeyPage();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(u"https://platform.openai.com/account/api-keys"_qs)});
}

} // namespace

#include "APIKeyEditorTest.moc"
