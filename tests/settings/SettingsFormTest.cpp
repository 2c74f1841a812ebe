#include "ui/settings/SettingsForm.h"
#include "settings/APIKeyManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brevora;

namespace {

class SettingsFormTest : public ::testing::Test
{
protected:
    QString preferencesFile() const { return folder.filePath(QStringLiteral("Brevora.conf")); }

    QTemporaryDir folder;
    Settings settings{preferencesFile()};
    APIKeyManager keys; // never read here: no test shows the form
    SettingsForm form{settings, keys};
};

TEST_F(SettingsFormTest, LabelsFollowTheSettings)
{
    settings.setFontSize(16);
    settings.setLineSpace(12);
    EXPECT_EQ(form.fontSizeText(), u"Font Size: 16.0"_qs);
    EXPECT_EQ(form.lineSpaceText(), u"Line Space: 12"_qs);

    QSignalSpy sizeLabel(&form, &SettingsForm::fontSizeTextChanged);
    QSignalSpy spacingLabel(&form, &SettingsForm::lineSpaceTextChanged);
    settings.setFontSize(21.34);
    settings.setLineSpace(7.4);
    EXPECT_EQ(form.fontSizeText(), u"Font Size: 21.3"_qs);
    EXPECT_EQ(form.lineSpaceText(), u"Line Space: 7"_qs);
    EXPECT_EQ(sizeLabel.size(), 1);
    EXPECT_EQ(spacingLabel.size(), 1);
    EXPECT_EQ(form.fontFamilies(), QFontDatabase::families());
    EXPECT_EQ(form.modelChoices(), (QStringList{u"gpt-4"_qs, u"gpt-4o"_qs}));
}

TEST_F(SettingsFormTest, ModelIdsPickedOrTypedAreStoredAndBlankOnesRefused)
{
    EXPECT_TRUE(form.setModel(u"gpt-4"_qs));
    EXPECT_TRUE(form.setModel(u"  llama3.1:8b  "_qs));
    EXPECT_FALSE(form.setModel(u"   "_qs));
    EXPECT_EQ(settings.openAIModel(), u"llama3.1:8b"_qs);
    EXPECT_EQ(Settings(preferencesFile()).openAIModel(), u"llama3.1:8b"_qs);
}

// The list marks the stored model, never one that only starts like it; a typed id is no row.
TEST_F(SettingsFormTest, TheModelListMarksTheStoredModelExactly)
{
    QSignalSpy changes(&form, &SettingsForm::modelIndexChanged);
    const std::vector<std::pair<QString, int>> cases = {
        {u"gpt-4"_qs, 0},   {u"gpt-4o"_qs, 1},       {u"gpt-4o-mini"_qs, -1},
        {u"GPT-4O"_qs, -1}, {u"llama3.1:8b"_qs, -1},
    };
    for (const auto &[stored, row] : cases) {
        settings.setOpenAIModel(stored);
        EXPECT_EQ(form.modelIndex(), row) << stored.toStdString();
    }
    EXPECT_EQ(changes.size(), int(cases.size()));
}

// However the edit ends, the field then shows what is stored: the typed id, trimmed, or the model kept when
// the field was left blank.
TEST_F(SettingsFormTest, AFinishedModelEditStoresTheTypedIdAndAnswersWhatTheFieldShows)
{
    settings.setOpenAIModel(u"gpt-4o"_qs);
    EXPECT_EQ(form.finishModelEdit(u" mistral-small "_qs), u"mistral-small"_qs);
    EXPECT_EQ(Settings(preferencesFile()).openAIModel(), u"mistral-small"_qs);
    EXPECT_EQ(form.finishModelEdit(u"  "_qs), u"mistral-small"_qs);
    EXPECT_EQ(form.finishModelEdit(u"gpt-4"_qs), u"gpt-4"_qs);
    EXPECT_EQ(form.modelIndex(), 0);
}

TEST_F(SettingsFormTest, TheServiceAddressMustBeHttpOrHttpsWithAHost)
{
    const std::vector<std::pair<QString, QString>> accepted = {
        {u"http://127.0.0.1:11434"_qs, u"http://127.0.0.1:11434"_qs},
        {u" https://llm.example.com/ "_qs, u"https://llm.example.com"_qs},
        {u"https://api.openai.com"_qs, u"https://api.openai.com"_qs},
    };
    for (const auto &[typed, stored] : accepted) {
        EXPECT_TRUE(form.setBaseURL(typed)) << typed.toStdString();
        EXPECT_EQ(settings.openAIBaseURL(), stored);
    }
    for (const QString &typed : {u"ftp://example.com"_qs, u"javascript:alert(1)"_qs, u"api.openai.com"_qs,
                                 u"https://"_qs, QString()}) {
        EXPECT_FALSE(form.setBaseURL(typed)) << typed.toStdString();
    }
    EXPECT_EQ(Settings(preferencesFile()).openAIBaseURL(), u"https://api.openai.com"_qs);
}

TEST_F(SettingsFormTest, AStoredAddressThatCannotBeUsedIsShownWithWhyUntilItIsMended)
{
    EXPECT_EQ(form.baseURLProblem(), QString());
    {
        QFile file(preferencesFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nopenAIBaseURL=http://127.0.0.1:8080/v1,beta\n");
    }
    Settings stored(preferencesFile());
    SettingsForm storedForm(stored, keys);
    EXPECT_EQ(stored.openAIBaseURL(), u"http://127.0.0.1:8080/v1, beta"_qs) << "the field shows the value";
    EXPECT_TRUE(storedForm.baseURLProblem().contains(u"\"openAIBaseURL\""_qs))
        << storedForm.baseURLProblem().toStdString();
    EXPECT_TRUE(storedForm.baseURLProblem().contains(u"http://127.0.0.1:8080/v1, beta"_qs))
        << storedForm.baseURLProblem().toStdString();

    QSignalSpy problem(&storedForm, &SettingsForm::baseURLProblemChanged);
    EXPECT_TRUE(storedForm.setBaseURL(u"http://127.0.0.1:8080/v1"_qs));
    EXPECT_EQ(problem.size(), 1);
    EXPECT_EQ(storedForm.baseURLProblem(), QString());
}

TEST_F(SettingsFormTest, TheSyncFolderIsAPickedLocalFolderOrNone)
{
    QSignalSpy label(&form, &SettingsForm::syncFolderTextChanged);
    EXPECT_EQ(form.syncFolderText(), u"None"_qs);
    EXPECT_TRUE(form.setSyncFolder(QUrl::fromLocalFile(folder.path())));
    EXPECT_EQ(settings.syncFolder(), folder.path());
    EXPECT_EQ(form.syncFolderText(), folder.path());
    EXPECT_FALSE(form.setSyncFolder(QUrl(u"https://example.com/folder"_qs)));
    EXPECT_EQ(settings.syncFolder(), folder.path());
    EXPECT_TRUE(form.setSyncFolder(QUrl()));
    EXPECT_EQ(settings.syncFolder(), QString());
    EXPECT_EQ(label.size(), 2);
}

// The theme picked is stored by name and read back by a new settings object; an unknown stored name
// shows as following the system.
TEST_F(SettingsFormTest, TheReaderThemeIsPickedFromItsRowAndStoredByName)
{
    EXPECT_EQ(form.readerThemes(),
              (QStringList{u"Follow the system"_qs, u"Light"_qs, u"Sepia"_qs, u"Dark"_qs}));
    EXPECT_EQ(settings.readerTheme(), u"system"_qs);
    EXPECT_EQ(form.readerThemeIndex(), 0);

    QSignalSpy changes(&form, &SettingsForm::readerThemeIndexChanged);
    form.setReaderTheme(2);
    EXPECT_EQ(form.readerThemeIndex(), 2);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(Settings(preferencesFile()).readerTheme(), u"sepia"_qs);

    form.setReaderTheme(4);
    form.setReaderTheme(-1);
    EXPECT_EQ(settings.readerTheme(), u"sepia"_qs);

    settings.setReaderTheme(u"purple"_qs);
    EXPECT_EQ(form.readerThemeIndex(), 0);
}

} // namespace
