/*
 * Tests detectLanguageName on pages from the readability corpus and on inline HTML, checking that
 * the language is named in the language of the current default QLocale. LocaleScope sets the
 * default locale for one scope and restores the previous one when it is destroyed, so one test's
 * locale does not carry into the next. Text with nothing to recognise falls back to the name of
 * the locale's own language.
 */
#include "text/LanguageDetection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include <algorithm>

using brevora::detectLanguageName;

// Declared inside Qt's namespace so that gtest finds it by argument-dependent lookup and prints
// QStrings as quoted text in failure messages.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Sets the program's locale for one test and puts the previous one back.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    // Not copyable, so the previous locale is restored exactly once.
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

private:
    // Default-constructed before the constructor body runs, so it holds the default locale as it
    // was before setDefault replaces it.
    QLocale m_previous;
};

// Reads a page's expected HTML from the corpus directory given at build time; a file that fails to
// open fails the test without stopping it.
QString corpusPage(const char *name)
{
    QFile file(
        QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages/%1/expected.html").arg(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // Callers pass at most the first 2000 characters; the detector must cope with more.
    return QString::fromUtf8(file.readAll());
}

struct Page
{
    const char *name;
    // The expected name under an en_US locale.
    const char *languageInEnglish;
};

class LanguageOfCorpusPage : public testing::TestWithParam<Page>
{
};

} // namespace

TEST_P(LanguageOfCorpusPage, IsNamedInTheUsersLocale)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(detectLanguageName(corpusPage(GetParam().name)),
              QString::fromUtf8(GetParam().languageInEnglish));
}

INSTANTIATE_TEST_SUITE_P(Pages, LanguageOfCorpusPage,
                         testing::Values(Page{"heise", "German"}, Page{"lemonde-1", "French"},
                                         Page{"yahoo-4", "Japanese"}, Page{"aktualne", "Czech"},
                                         Page{"folha", "Portuguese"}, Page{"la-nacion", "Spanish"},
                                         Page{"pixnet", "Chinese"}, Page{"bbc-1", "English"}),
                         [](const testing::TestParamInfo<Page> &info) {
                             // gtest test names allow only letters, digits and underscores, so
                             // "lemonde-1" becomes "lemonde_1".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(LanguageDetection, NamesInANonEnglishLocale)
{
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(detectLanguageName(corpusPage("lemonde-1")), QStringLiteral("Französisch"));
    // The second scope nests inside the first; they restore in reverse order, French back to
    // German, then German back to the earlier default.
    const LocaleScope french(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(detectLanguageName(corpusPage("heise")), QStringLiteral("allemand"));
}

// Without any text to recognise, the answer is the user's own language.
TEST(LanguageDetection, FallsBackToTheLocalesOwnLanguage)
{
    {
        const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(detectLanguageName(QString()), QStringLiteral("English"));
        EXPECT_EQ(detectLanguageName(QStringLiteral("<p> 12 345 … !? </p>")), QStringLiteral("English"));
    }
    {
        // For a German locale the fallback name is in German, "Deutsch", not "German".
        const LocaleScope german(QLocale(QLocale::German, QLocale::Austria));
        EXPECT_EQ(detectLanguageName(QString()), QStringLiteral("Deutsch"));
    }
    {
        // The C locale also falls back to English.
        const LocaleScope posix(QLocale::c());
        EXPECT_EQ(detectLanguageName(QString()), QStringLiteral("English"));
    }
}

TEST(LanguageDetection, ReadsHtmlAsItsText)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The markup and the script are English words; the text is Italian.
    const QString html = QStringLiteral(
        "<html><head><script>function update() { return document.getElementById('content'); }</script></head>"
        "<body class=\"content wrapper\"><p>La città di Roma è la capitale d'Italia e conta quasi tre "
        "milioni di "
        "abitanti. Il fiume Tevere attraversa il centro storico, dove si trovano molti monumenti "
        "antichi.</p></body>"
        "</html>");
    // The tag names, attribute values and script are expected to be ignored, leaving the Italian
    // paragraph to decide.
    EXPECT_EQ(detectLanguageName(html), QStringLiteral("Italian"));
}
