#include "ui/settings/APIKeyEditor.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/TempXdg.h"
#include "ui/settings/SettingsForm.h"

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
        editor.setTypedKey(text);
        EXPECT_FALSE(editor.canSave());
        editor.save();
    }
    editor.setTypedKey(u" sk-x "_qs);
    EXPECT_TRUE(editor.canSave());
    QTest::qWait(100);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(APIKeyEditorTest, ARefusedKeyShowsErrorAndIsNotStored)
{
    APIKeyEditor editor(keys(), settings);
    QSignalSpy closed(&editor, &APIKeyEditor::closeRequested);
    editor.setTypedKey(u"sk-wrong-key-000000000000"_qs);

    EXPECT_FALSE(saveAndWait(editor));
    EXPECT_TRUE(editor.showErrorAlert());
    EXPECT_FALSE(editor.errorMessage().isEmpty());
    EXPECT_FALSE(editor.errorMessage().contains(u"sk-wrong-key-000000000000"_qs));
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(editor.typedKey(), u"sk-wrong-key-000000000000"_qs) << "the text stays as typed";
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().path, u"/v1/models"_qs);
    EXPECT_EQ(service.requests().first().header("authorization"), "Bearer sk-wrong-key-000000000000");
    EXPECT_TRUE(keys().apiKey().isEmpty());
    EXPECT_TRUE(keyringSecret().isEmpty());
}

TEST_F(APIKeyEditorTest, AnAcceptedKeyIsStoredConfirmedAndShownMaskedBesideAnEmptyField)
{
    {
        APIKeyEditor editor(keys(), settings);
        QSignalSpy closed(&editor, &APIKeyEditor::closeRequested);
        editor.setTypedKey(goodKey);
        EXPECT_TRUE(saveAndWait(editor));
        EXPECT_FALSE(editor.showErrorAlert());
        // The window says so first, then closes.
        EXPECT_EQ(editor.savedMessage(), u"The key was checked with the service and saved."_qs);
        EXPECT_EQ(editor.storedKeyText(), u"Stored key: "_qs + APIKeyManager::maskedAPIKey(goodKey));
        EXPECT_TRUE(editor.typedKey().isEmpty());
        EXPECT_EQ(closed.size(), 0);
        EXPECT_TRUE(closed.wait(APIKeyEditor::savedMessageMs * 3));
        // Typing again takes the confirmation away.
        editor.setTypedKey(u"sk-"_qs);
        EXPECT_TRUE(editor.savedMessage().isEmpty());
    }
    EXPECT_EQ(keys().apiKey(), goodKey);
    EXPECT_EQ(keyringSecret(), goodKey.toUtf8());

    // Reopened, the stored key is shown masked apart from the field, which stays empty: the masked text can
    // never be sent as a key.
    APIKeyEditor reopened(keys(), settings);
    QSignalSpy shown(&reopened, &APIKeyEditor::storedKeyTextChanged);
    reopened.setTypedKey(u"left over"_qs);
    reopened.editorShown();
    ASSERT_TRUE(shown.wait(5'000) || !reopened.storedKeyText().isEmpty());
    EXPECT_EQ(reopened.storedKeyText(), u"Stored key: "_qs + APIKeyManager::maskedAPIKey(goodKey));
    EXPECT_FALSE(reopened.storedKeyText().contains(goodKey));
    EXPECT_TRUE(reopened.typedKey().isEmpty());
    EXPECT_TRUE(reopened.savedMessage().isEmpty());
    EXPECT_FALSE(reopened.canSave());

    // Cancel drops the edit and asks for the window to close; the stored key stays.
    QSignalSpy closed(&reopened, &APIKeyEditor::closeRequested);
    reopened.setTypedKey(u"sk-half-typed"_qs);
    reopened.cancel();
    EXPECT_TRUE(reopened.typedKey().isEmpty());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(keyringSecret(), goodKey.toUtf8());
}

// With a key stored, the form offers the service's own models, the stored one first; a service that cannot
// be reached leaves the usual models and says why.
TEST_F(APIKeyEditorTest, TheFormOffersTheServicesOwnModelsWithTheStoredOneFirst)
{
    APIKeyEditor editor(keys(), settings);
    editor.setTypedKey(goodKey);
    ASSERT_TRUE(saveAndWait(editor));
    settings.setOpenAIModel(u"my-typed-model"_qs);

    SettingsForm form(settings, keys());
    QSignalSpy read(&form, &SettingsForm::modelListRead);
    form.formShown();
    ASSERT_TRUE(read.wait(20'000));
    const QStringList choices = form.modelChoices();
    ASSERT_GE(choices.size(), 4) << choices.join(u", "_qs).toStdString();
    EXPECT_EQ(choices.first(), u"my-typed-model"_qs);
    EXPECT_TRUE(choices.contains(u"gpt-4o-mini"_qs));
    EXPECT_FALSE(choices.contains(u"gpt-4"_qs)) << "the service does not list it";
    EXPECT_FALSE(choices.contains(u"text-embedding-3-small"_qs)) << "it cannot chat";
    EXPECT_EQ(form.modelIndex(), 0);
    EXPECT_TRUE(form.modelListNote().isEmpty()) << form.modelListNote().toStdString();
    EXPECT_EQ(settings.openAIModel(), u"my-typed-model"_qs) << "reading the list changes no setting";

    settings.setOpenAIBaseURL(u"http://127.0.0.1:9/"_qs);
    SettingsForm offline(settings, keys());
    QSignalSpy offlineRead(&offline, &SettingsForm::modelListRead);
    offline.formShown();
    ASSERT_TRUE(offlineRead.wait(20'000));
    EXPECT_EQ(offline.modelChoices(), (QStringList{u"my-typed-model"_qs, u"gpt-4"_qs, u"gpt-4o"_qs}));
    EXPECT_TRUE(offline.modelListNote().startsWith(u"The service's model list could not be read ("_qs))
        << offline.modelListNote().toStdString();
}

TEST_F(APIKeyEditorTest, TheKeyIsTrimmedAndAKeyWithAControlCharacterIsRefusedUnsent)
{
    ASSERT_TRUE(QCoro::waitFor(keys().saveAPIKey(QString())));
    APIKeyEditor editor(keys(), settings);
    for (const QString &typed :
         {u"sk-proj-accepted\r\nX-Injected: yes"_qs, u"sk-proj-accepted\n0123456789abcdef"_qs,
          u"sk-proj-accepted-0123456789abcdef\x1b"_qs}) {
        editor.setTypedKey(typed);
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
    editor.setTypedKey(u" \t"_qs + goodKey + u" \r\n"_qs);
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
