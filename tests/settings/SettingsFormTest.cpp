/*
 * Tests the settings form that stands between the settings window and a Settings object. Each
 * fixture test builds a Settings on a .conf file in a fresh temporary folder and a form over it.
 * It then drives the form's setters and checks the form's labels, lists and indices against what
 * Settings holds. It often builds a second Settings on the same file to prove a value was written.
 * Signal spies count the form's change signals, which also fire when Settings is changed directly.
 * Two tests call the free helpers in modelChoices and fontChoices with no form at all.
 */
#include "ui/settings/SettingsForm.h"
#include "settings/APIKeyManager.h"
#include "ui/settings/FontChoices.h"
#include "ui/settings/ModelChoices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brevora;

namespace {

class SettingsFormTest : public ::testing::Test
{
protected:
    // Every Settings in a test reads this one file, including those built later only to check what
    // was persisted.
    QString preferencesFile() const { return folder.filePath(QStringLiteral("Brevora.conf")); }

    QTemporaryDir folder;
    // Fields are built in declaration order, so folder must come before settings, whose
    // initializer calls filePath on it; form takes references to settings and keys, so it must
    // come last.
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

    // The spies are made after the first two setters, so they count only the changes below.
    QSignalSpy sizeLabel(&form, &SettingsForm::fontSizeTextChanged);
    QSignalSpy spacingLabel(&form, &SettingsForm::lineSpaceTextChanged);
    // These values go to Settings directly, not through the form, so the labels must follow
    // Settings itself: 21.34 shows with one decimal as 21.3, and 7.4 with none as 7.
    settings.setFontSize(21.34);
    settings.setLineSpace(7.4);
    EXPECT_EQ(form.fontSizeText(), u"Font Size: 21.3"_qs);
    EXPECT_EQ(form.lineSpaceText(), u"Line Space: 7"_qs);
    EXPECT_EQ(sizeLabel.size(), 1);
    EXPECT_EQ(spacingLabel.size(), 1);
}

TEST_F(SettingsFormTest, ModelIdsPickedOrTypedAreStoredAndBlankOnesRefused)
{
    EXPECT_TRUE(form.setModel(u"gpt-4"_qs));
    // The id is trimmed before it is stored, and a blank id is refused, so the stored value stays
    // the trimmed llama3.1:8b in memory and in the file.
    EXPECT_TRUE(form.setModel(u"  llama3.1:8b  "_qs));
    EXPECT_FALSE(form.setModel(u"   "_qs));
    EXPECT_EQ(settings.openAIModel(), u"llama3.1:8b"_qs);
    EXPECT_EQ(Settings(preferencesFile()).openAIModel(), u"llama3.1:8b"_qs);
}

// The stored model leads the list, whether it is one of the usual ones or typed in; until the service's list
// has been read, the usual ones follow.
TEST_F(SettingsFormTest, TheModelListStartsWithTheStoredModel)
{
    QSignalSpy changes(&form, &SettingsForm::modelChoicesChanged);
    // The built-in ids are gpt-4 then gpt-4o; a stored built-in moves to the front, and any other
    // id is put before both. Matching is case-sensitive, so GPT-4O does not replace gpt-4o and the
    // list has three entries.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {u"gpt-4"_qs, {u"gpt-4"_qs, u"gpt-4o"_qs}},
        {u"gpt-4o"_qs, {u"gpt-4o"_qs, u"gpt-4"_qs}},
        {u"llama3.1:8b"_qs, {u"llama3.1:8b"_qs, u"gpt-4"_qs, u"gpt-4o"_qs}},
        {u"GPT-4O"_qs, {u"GPT-4O"_qs, u"gpt-4"_qs, u"gpt-4o"_qs}},
    };
    for (const auto &[stored, choices] : cases) {
        settings.setOpenAIModel(stored);
        EXPECT_EQ(form.modelChoices(), choices) << stored.toStdString();
        EXPECT_EQ(form.modelIndex(), 0) << stored.toStdString();
    }
    // One modelChoicesChanged per case, since each case stores a different model from the one
    // before.
    EXPECT_EQ(changes.size(), int(cases.size()));
}

// The stored id goes first, then the service's ids sorted by name, with blanks and duplicates
// dropped and the stored id not repeated. For example, o3, gpt-4o, "", gpt-4o-mini, gpt-4o with
// gpt-4o-mini stored gives gpt-4o-mini, gpt-4o, o3.
TEST(ModelChoices, StoredFirstThenTheServicesByNameEachOnce)
{
    const QStringList service{u"o3"_qs, u"gpt-4o"_qs, u""_qs, u"gpt-4o-mini"_qs, u"gpt-4o"_qs};
    EXPECT_EQ(modelChoices::ordered(u"gpt-4o-mini"_qs, service),
              (QStringList{u"gpt-4o-mini"_qs, u"gpt-4o"_qs, u"o3"_qs}));
    EXPECT_EQ(modelChoices::ordered(u"typed"_qs, service),
              (QStringList{u"typed"_qs, u"gpt-4o"_qs, u"gpt-4o-mini"_qs, u"o3"_qs}));
    // A blank stored id is not put first: with an empty service list the result is exactly the
    // built-in list.
    EXPECT_EQ(modelChoices::ordered(u"  "_qs, {}), modelChoices::builtIn());
    // Models that cannot chat are left out; a list of only those is as good as none.
    EXPECT_EQ(modelChoices::ordered(u"o3"_qs, {u"text-embedding-3-small"_qs, u"whisper-1"_qs, u"tts-1-hd"_qs,
                                               u"dall-e-3"_qs, u"omni-moderation-latest"_qs, u"llama3"_qs}),
              (QStringList{u"o3"_qs, u"llama3"_qs}));
    // Once the non-chat ids are removed the list is empty, so the built-in ids follow the stored
    // one.
    EXPECT_EQ(modelChoices::ordered(u"o3"_qs, {u"text-embedding-3-small"_qs}),
              (QStringList{u"o3"_qs, u"gpt-4"_qs, u"gpt-4o"_qs}));
}

TEST_F(SettingsFormTest, SlidersStoreTheValueTheirLabelsShow)
{
    // The font size is rounded to one decimal and held between 8 and 30. So 16.04999 stores 16.0,
    // 16.05001 stores 16.1, 7.2 is raised to 8.0 and 31 is lowered to 30.0.
    const std::vector<std::pair<double, double>> sizes = {{16.04999, 16.0}, {16.05001, 16.1}, {21.37, 21.4},
                                                          {7.2, 8.0},       {31.0, 30.0},     {12.0, 12.0}};
    for (const auto &[slider, stored] : sizes) {
        form.setFontSize(slider);
        EXPECT_DOUBLE_EQ(settings.fontSize(), stored) << slider;
        EXPECT_EQ(form.fontSizeText(), u"Font Size: "_qs + QString::number(stored, 'f', 1));
    }
    // The line space is rounded to a whole number and held between 0 and 20, so 7.6 stores 8, -1
    // stores 0 and 25 stores 20.
    const std::vector<std::pair<double, double>> spacings = {
        {7.4, 7.0}, {7.6, 8.0}, {-1.0, 0.0}, {25.0, 20.0}};
    for (const auto &[slider, stored] : spacings) {
        form.setLineSpace(slider);
        EXPECT_DOUBLE_EQ(settings.lineSpace(), stored) << slider;
        EXPECT_EQ(form.lineSpaceText(), u"Line Space: "_qs + QString::number(stored, 'f', 0));
    }
    // The last size set was 12.0, so a fresh read of the file must give that value.
    EXPECT_DOUBLE_EQ(Settings(preferencesFile()).fontSize(), 12.0);
}

TEST(FontChoices, FamiliesAreListedByNameOnceWithoutFoundriesOrSymbolFonts)
{
    const QStringList database{
        u"Noto Sans"_qs,      u"DejaVu Serif [PfEd]"_qs, u"DejaVu Serif [Other]"_qs, u"Symbol"_qs,
        u"abyssinica SIL"_qs, u"Cantarell"_qs,           u"Open Symbol [Sun]"_qs,    u"Noto Sans"_qs};
    const QStringList symbols{u"Symbol"_qs, u"Open Symbol [Sun]"_qs};
    // Foundry suffixes are stripped, so the two DejaVu Serif entries become one. Families the
    // predicate rejects are dropped, and the rest are sorted without regard to case, since
    // lowercase abyssinica comes before Cantarell.
    EXPECT_EQ(
        fontChoices::readable(database, [&](const QString &family) { return !symbols.contains(family); }),
        (QStringList{u"abyssinica SIL"_qs, u"Cantarell"_qs, u"DejaVu Serif"_qs, u"Noto Sans"_qs}));
    // Only a bracket at the end counts as a foundry, so a bracket in the middle is left alone.
    EXPECT_EQ(fontChoices::withoutFoundry(u"A [b] c"_qs), u"A [b] c"_qs);

    // The installed list: no foundries, no symbol fonts.
    const QStringList installed = fontChoices::installed();
    // The machine running the test must have at least one family. Each listed family must have no
    // foundry suffix and must support Latin.
    EXPECT_FALSE(installed.isEmpty());
    for (const QString &family : installed) {
        EXPECT_FALSE(family.endsWith(u']')) << family.toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            << family.toStdString();
    }
}

TEST_F(SettingsFormTest, AFamilyThatIsNotInstalledNamesTheFamilyTheReaderUses)
{
    // The note is empty when the used family matches the asked one ignoring case or after its
    // foundry is stripped; otherwise it names both.
    EXPECT_EQ(fontChoices::substituteNote(u"Helvetica"_qs, u"DejaVu Sans"_qs),
              u"“Helvetica” is not installed: the reader uses DejaVu Sans."_qs);
    EXPECT_EQ(fontChoices::substituteNote(u"DejaVu Sans"_qs, u"dejavu sans"_qs), QString());
    EXPECT_EQ(fontChoices::substituteNote(u"DejaVu Sans"_qs, u"DejaVu Sans [PfEd]"_qs), QString());

    settings.setFontFamily(u"No Such Family Anywhere"_qs);
    settings.updateFont();
    // The expected note uses the family that settings.font() actually resolves to, with its
    // foundry stripped.
    const QString used = QFontInfo(settings.font()).family();
    EXPECT_EQ(form.fontFamilyNote(), u"“No Such Family Anywhere” is not installed: the reader uses "_qs +
                                         fontChoices::withoutFoundry(used) + u"."_qs);
    const QString installed = fontChoices::installed().value(0);
    ASSERT_FALSE(installed.isEmpty());
    // The first installed family must resolve to itself, so no note is shown.
    settings.setFontFamily(installed);
    settings.updateFont();
    EXPECT_EQ(form.fontFamilyNote(), QString()) << installed.toStdString();
}

// However the edit ends, the field then shows what is stored: the typed id, trimmed, or the model kept when
// the field was left blank.
TEST_F(SettingsFormTest, AFinishedModelEditStoresTheTypedIdAndAnswersWhatTheFieldShows)
{
    // finishModelEdit returns the text the field should show. A typed id is trimmed and stored,
    // while a blank one stores nothing and returns the kept id; either way the stored model is at
    // index 0.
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
    // Refused are other schemes, a host with no scheme, https with no host, and a null string;
    // none of them overwrite the last accepted address in the file.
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
        // The unquoted comma makes this a list of two values, which Settings shows joined with ",
        // ".
        file.write("[General]\nopenAIBaseURL=http://127.0.0.1:8080/v1,beta\n");
    }
    // A new Settings and form are needed, because the fixture's settings read the file before this
    // text was written.
    Settings stored(preferencesFile());
    SettingsForm storedForm(stored, keys);
    EXPECT_EQ(stored.openAIBaseURL(), u"http://127.0.0.1:8080/v1, beta"_qs) << "the field shows the value";
    EXPECT_TRUE(storedForm.baseURLProblem().contains(u"\"openAIBaseURL\""_qs))
        << storedForm.baseURLProblem().toStdString();
    EXPECT_TRUE(storedForm.baseURLProblem().contains(u"http://127.0.0.1:8080/v1, beta"_qs))
        << storedForm.baseURLProblem().toStdString();

    // Storing a usable address clears the problem and emits exactly one baseURLProblemChanged.
    QSignalSpy problem(&storedForm, &SettingsForm::baseURLProblemChanged);
    EXPECT_TRUE(storedForm.setBaseURL(u"http://127.0.0.1:8080/v1"_qs));
    EXPECT_EQ(problem.size(), 1);
    EXPECT_EQ(storedForm.baseURLProblem(), QString());
}

TEST_F(SettingsFormTest, TheSyncFolderIsAPickedLocalFolderOrNone)
{
    QSignalSpy label(&form, &SettingsForm::syncFolderTextChanged);
    EXPECT_EQ(form.syncFolderText(), u"None"_qs);
    // A local-file URL is stored and shown as its path. A non-local URL is refused and keeps the
    // folder, and an empty URL clears it.
    EXPECT_TRUE(form.setSyncFolder(QUrl::fromLocalFile(folder.path())));
    EXPECT_EQ(settings.syncFolder(), folder.path());
    EXPECT_EQ(form.syncFolderText(), folder.path());
    EXPECT_FALSE(form.setSyncFolder(QUrl(u"https://example.com/folder"_qs)));
    EXPECT_EQ(settings.syncFolder(), folder.path());
    EXPECT_TRUE(form.setSyncFolder(QUrl()));
    EXPECT_EQ(settings.syncFolder(), QString());
    // Two label signals, for the set and the clear; the refused URL emits none.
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
    // Row 2 is stored as the name sepia, so a new Settings on the file reads the name, not the
    // index.
    form.setReaderTheme(2);
    EXPECT_EQ(form.readerThemeIndex(), 2);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(Settings(preferencesFile()).readerTheme(), u"sepia"_qs);

    // Rows outside 0..3 are ignored and leave the stored theme as it was.
    form.setReaderTheme(4);
    form.setReaderTheme(-1);
    EXPECT_EQ(settings.readerTheme(), u"sepia"_qs);

    // A name with no row shows as row 0, Follow the system.
    settings.setReaderTheme(u"purple"_qs);
    EXPECT_EQ(form.readerThemeIndex(), 0);
}

} // namespace
