/*
 * Tests Settings against an INI file in a temporary directory. They cover the defaults on a first
 * run that writes nothing, values that last through a new object on the same path, and stored
 * values of the wrong kind that fall back to defaults while the file bytes stay untouched. They
 * also cover the checks on the service address and the article limit, the font fallback when a
 * family is not installed, a line space that leaves the font alone, and the colorFromHex parser.
 * The fixture's writeFile and readFile let a test plant raw INI text and compare the bytes
 * afterwards.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>

using brevora::Settings;

// PrintTo is declared in Qt's namespace so googletest finds it by argument-dependent lookup and
// prints a QString in failure messages as quoted text.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class SettingsTest : public testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Brevora.conf")); }

    void writeFile(const QByteArray &contents) const
    {
        QFile file(path());
        // ASSERT_TRUE inside a void helper returns only from the helper, not from the calling
        // test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QByteArray readFile() const
    {
        QFile file(path());
        // A missing file reads as an empty array, so a byte comparison simply fails rather than
        // erroring.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // This is the family that font() is expected to fall back to when the stored family is not
    // installed.
    static QString systemFamily() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndWritesNothing)
{
    const Settings settings(path());
    EXPECT_EQ(settings.fontSize(), 16.0);
    EXPECT_EQ(settings.fontFamily(), QStringLiteral("Helvetica"));
    EXPECT_EQ(settings.lineSpace(), 12.0);
    EXPECT_EQ(settings.openAIModel(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(settings.maxArticleCharacters(), 100'000);
    EXPECT_EQ(settings.foregroundColor(), QColor(55, 65, 81));
    EXPECT_EQ(settings.font().pointSizeF(), 16.0);
    // Helvetica may not be installed: fontFamily() still reports Helvetica, but font() then uses
    // the system general font.
    const QString expectedFamily =
        QFontDatabase::hasFamily(QStringLiteral("Helvetica")) ? QStringLiteral("Helvetica") : systemFamily();
    EXPECT_EQ(settings.font().family(), expectedFamily);
    // Reading the defaults must not create the file.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SettingsTest, WrittenValuesSurviveARestart)
{
    // An installed family is used so that font() keeps it rather than falling back.
    const QString installedFamily = QFontDatabase::families().value(0);
    ASSERT_FALSE(installedFamily.isEmpty());
    {
        Settings settings(path());
        settings.setFontSize(20.5);
        settings.setFontFamily(installedFamily);
        settings.setLineSpace(3.25);
        settings.setOpenAIModel(QStringLiteral("gpt-4"));
        settings.setMaxArticleCharacters(250'000);
    }
    // Numbers are written as plain text, with 250'000 written as 250000.
    EXPECT_TRUE(readFile().contains("fontSize=20.5"));
    EXPECT_TRUE(readFile().contains("maxArticleCharacters=250000"));
    const Settings restarted(path());
    EXPECT_EQ(restarted.fontSize(), 20.5);
    EXPECT_EQ(restarted.fontFamily(), installedFamily);
    EXPECT_EQ(restarted.lineSpace(), 3.25);
    EXPECT_EQ(restarted.openAIModel(), QStringLiteral("gpt-4"));
    EXPECT_EQ(restarted.maxArticleCharacters(), 250'000);
    EXPECT_EQ(restarted.font().family(), installedFamily);
    EXPECT_EQ(restarted.font().pointSizeF(), 20.5);
}

TEST_F(SettingsTest, StoredValuesOfTheWrongKindAreIgnoredAndKept)
{
    // These are a word for a number, comma lists that read as string lists, and a variant-encoded
    // value; each key falls back to its default.
    const QByteArray contents = "[General]\nfontSize=large\nlineSpace=1, 2\nfontFamily=Serif, Sans\n"
                                "openAIModel=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n";
    writeFile(contents);
    const Settings settings(path());
    EXPECT_EQ(settings.fontSize(), 16.0);
    EXPECT_EQ(settings.lineSpace(), 12.0);
    EXPECT_EQ(settings.fontFamily(), QStringLiteral("Helvetica"));
    EXPECT_EQ(settings.openAIModel(), QStringLiteral("gpt-4o"));
    // Reading must not rewrite or drop the bad values: the file stays byte for byte as planted.
    EXPECT_EQ(readFile(), contents);
}

// The service address never falls back to the default: a value that is not one address is an error that
// names the setting and the value.
TEST_F(SettingsTest, AServiceAddressThatIsNotOneAddressIsAnErrorNamingIt)
{
    // Each row plants one line, then checks what the field shows, the address actually used, and
    // what an error quotes.
    const struct
    {
        const char *line;    // of [General]; empty: none
        const char *address; // the address used; empty: none
        const char *shown;   // the value as the settings window shows it
        const char *named;   // what the error quotes
    } cases[] = {
        {"", "https://api.openai.com", "https://api.openai.com", ""},
        {"openAIBaseURL=http://127.0.0.1:8080/v1/", "http://127.0.0.1:8080/v1", "http://127.0.0.1:8080/v1/",
         ""},
        {"openAIBaseURL=\"http://127.0.0.1:8080/a,b\"", "http://127.0.0.1:8080/a,b",
         "http://127.0.0.1:8080/a,b", ""},
        {"openAIBaseURL=http://127.0.0.1:8080/a,b", "", "http://127.0.0.1:8080/a, b",
         "\"http://127.0.0.1:8080/a, b\""},
        {"openAIBaseURL=@ByteArray(http://10.0.0.2:8080)", "", "http://10.0.0.2:8080",
         "\"http://10.0.0.2:8080\""},
        {"openAIBaseURL=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)", "", "5", "\"5\""},
        {"openAIBaseURL=llm.example.com", "", "llm.example.com", "\"llm.example.com\""},
        {"openAIBaseURL=ftp://llm.example.com", "", "ftp://llm.example.com", "\"ftp://llm.example.com\""},
        {"openAIBaseURL=", "", "", "\"\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Each case rewrites the whole file and builds a fresh Settings, so no case sees another's
        // value.
        writeFile(QByteArray("[General]\n") + c.line + '\n');
        const Settings settings(path());
        EXPECT_EQ(settings.openAIBaseURL(), QString::fromUtf8(c.shown));
        const brevora::Result<QUrl> address = settings.openAIBaseAddress();
        // An empty expected address marks a case that must produce an error.
        if (*c.address != '\0') {
            ASSERT_TRUE(address.ok()) << address.error().description.toStdString();
            EXPECT_EQ(address.value(), QUrl(QString::fromUtf8(c.address)));
            continue;
        }
        ASSERT_FALSE(address.ok()) << address.value().toString().toStdString();
        const QString error = address.error().description;
        EXPECT_TRUE(error.startsWith(QStringLiteral("The setting \"openAIBaseURL\" ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
    }

    // Setting a good address mends it; setting a bad one is an error at once.
    Settings settings(path());
    settings.setOpenAIBaseURL(QStringLiteral("http://localhost:11434"));
    EXPECT_EQ(settings.openAIBaseAddress().value(), QUrl(QStringLiteral("http://localhost:11434")));
    settings.setOpenAIBaseURL(QStringLiteral("localhost:11434"));
    EXPECT_FALSE(settings.openAIBaseAddress().ok());
}

TEST_F(SettingsTest, MaxArticleCharactersTakesOnlyAPositiveWholeNumber)
{
    // Only a positive whole number that fits an int is kept. Zero, negatives, decimals, words,
    // lists and 99999999999, which is past the int range, all give 100000.
    const std::pair<const char *, int> cases[] = {
        {"5000", 5'000},   {"0", 100'000},    {"-20", 100'000},         {"12.5", 100'000},
        {"many", 100'000}, {"1, 2", 100'000}, {"99999999999", 100'000},
    };
    for (const auto &[stored, expected] : cases) {
        writeFile(QByteArray("[General]\nmaxArticleCharacters=") + stored + '\n');
        EXPECT_EQ(Settings(path()).maxArticleCharacters(), expected) << stored;
    }
    Settings settings(path());
    // The setter applies the same rule: -1 reads back as the default.
    settings.setMaxArticleCharacters(-1);
    EXPECT_EQ(settings.maxArticleCharacters(), 100'000);
}

TEST_F(SettingsTest, FamilyNotInstalledKeepsItsNameAndShowsTheSystemFont)
{
    Settings settings(path());
    settings.setFontSize(18.0);
    QSignalSpy changed(&settings, &Settings::changed);
    // The unknown family is kept as typed and changed fires once, but font() uses the system
    // family at the stored size of 18.
    settings.setFontFamily(QStringLiteral("No Such Family Anywhere"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(settings.fontFamily(), QStringLiteral("No Such Family Anywhere"));
    EXPECT_EQ(settings.font().family(), systemFamily());
    EXPECT_EQ(settings.font().pointSizeF(), 18.0);

    // displayFont applies the same fallback to any QFont and keeps its point size.
    const QFont display = Settings::displayFont(QFont(QStringLiteral("No Such Family Anywhere"), 14));
    EXPECT_EQ(display.family(), systemFamily());
    EXPECT_EQ(display.pointSizeF(), 14.0);
}

TEST_F(SettingsTest, LineSpaceIsStoredWithoutRebuildingTheFont)
{
    Settings settings(path());
    const QFont before = settings.font();
    QSignalSpy changed(&settings, &Settings::changed);
    QSignalSpy lineSpaceChanged(&settings, &Settings::lineSpaceChanged);
    // A line-space change emits only lineSpaceChanged, leaves font() equal and is written to the
    // file at once, while a size change emits changed and rebuilds the font.
    settings.setLineSpace(5.0);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(lineSpaceChanged.size(), 1);
    EXPECT_EQ(settings.font(), before);
    EXPECT_TRUE(readFile().contains("lineSpace=5"));

    settings.setFontSize(9.0);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(settings.font().pointSizeF(), 9.0);
}

TEST(ColorFromHex, ReadsOnlyAHashAndSixHexDigits)
{
    // colorFromHex accepts only "#" followed by exactly six hex digits in either case. A missing
    // hash, a wrong length, a sign, a 0x prefix, a space, full-width digits or an empty string
    // give nullopt.
    const struct
    {
        const char *text;
        std::optional<QColor> color;
    } cases[] = {
        {"#374151", QColor(55, 65, 81)},
        {"#000000", QColor(0, 0, 0)},
        {"#FFffFF", QColor(255, 255, 255)},
        {"#0a0B0c", QColor(10, 11, 12)},
        {"374151", std::nullopt},
        {"#37415", std::nullopt},
        {"#3741510", std::nullopt},
        {"#37415g", std::nullopt},
        {"#+12345", std::nullopt},
        {"#0x1234", std::nullopt},
        {"# 12345", std::nullopt},
        {"#\xef\xbc\x93\xef\xbc\x97\xef\xbc\x94\xef\xbc\x91\xef\xbc\x95\xef\xbc\x91",
         std::nullopt}, // full-width
        {"", std::nullopt},
    };
    for (const auto &testCase : cases) {
        const auto color = Settings::colorFromHex(QString::fromUtf8(testCase.text));
        EXPECT_EQ(color, testCase.color) << testCase.text;
        // Every colour returned is fully opaque and already in RGB form.
        if (color) {
            EXPECT_EQ(color->alphaF(), 1.0f);
            EXPECT_EQ(color->convertTo(QColor::Rgb), *color); // sRGB already: converting changes nothing
        }
    }
}
