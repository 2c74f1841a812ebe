/*
 * Checks the text rules for laid-out documents: DocumentLines::joinLines against a table of line
 * lists and their joined text, DocumentLines::withoutRunningHeadsAndFeet on small page sets, and
 * DocumentTitle's choice and cut of a title. The joining cases run as one parameterised test, each
 * named by its case in gtest's output. The other tests build their pages inline with the page
 * helper and compare whole results, so a changed rule shows up as a changed list of lines.
 */
#include "text/DocumentLines.h"
#include "text/DocumentTitle.h"

#include <gtest/gtest.h>

using brevora::DocumentLines;
using brevora::DocumentTitle;
using namespace Qt::StringLiterals;

namespace {

// One joinLines case: a label printed for the case, the input lines and the text expected back.
struct Joining
{
    const char *name;
    QStringList lines;
    QString text;
};

// Builds a QStringList from UTF-8 literals so that cases with non-ASCII letters decode correctly.
QStringList lines(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items) {
        out.append(QString::fromUtf8(item));
    }
    return out;
}

// Lets gtest print a failing case by its name rather than as the struct's raw bytes.
void PrintTo(const Joining &joining, std::ostream *out)
{
    *out << joining.name;
}

class LineJoining : public testing::TestWithParam<Joining>
{
};

// Appends a soft hyphen (U+00AD), which splitsWord treats as a split whatever the next line starts
// with.
QString soft(const char *before)
{
    return QString::fromUtf8(before) + QChar(0x00AD);
}

// Same as lines, named for building one page's lines in the running-line tests.
QStringList page(std::initializer_list<const char *> items)
{
    return lines(items);
}

} // namespace

TEST_P(LineJoining, JoinsOnlyWordsSplitAtLineEnds)
{
    EXPECT_EQ(DocumentLines::joinLines(GetParam().lines), GetParam().text);
}

// Traces: in "pages 10-" the character before the hyphen is a digit, so there is no split;
// "Straßen" plus a soft hyphen joins even before the capital "B", and only the soft hyphen is
// chopped; blank lines are dropped before joining, so "exam-" sees "ple" as its next line.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineJoining,
    testing::Values(
        Joining{"plain lines stay lines", lines({"First line", "second line"}),
                QString::fromUtf8("First line\nsecond line")},
        Joining{"a split word is joined", lines({"an exam-", "ple of it"}),
                QString::fromUtf8("an example of it")},
        Joining{"several splits in a row", lines({"hyphen-", "ation at line-", "ends"}),
                QString::fromUtf8("hyphenation at lineends")},
        Joining{"a compound before a capital keeps its hyphen", lines({"Nord-", "Amerika"}),
                QString::fromUtf8("Nord-\nAmerika")},
        Joining{"a dash after a space is no split", lines({"this -", "that"}),
                QString::fromUtf8("this -\nthat")},
        Joining{"a number range is no split", lines({"pages 10-", "12"}), QString::fromUtf8("pages 10-\n12")},
        Joining{"German words split the same way",
                QStringList{QString::fromUtf8("Wärme-"), QString::fromUtf8("übertragung")},
                QString::fromUtf8("Wärmeübertragung")},
        Joining{"a soft hyphen always joins", QStringList{soft("Straßen"), u"Bahn"_s},
                QString::fromUtf8("StraßenBahn")},
        Joining{"the last line keeps its hyphen", lines({"dangling-"}), QString::fromUtf8("dangling-")},
        Joining{"blank lines go and lines are trimmed", lines({"  one ", "", "   ", "two"}),
                QString::fromUtf8("one\ntwo")},
        Joining{"a split across a blank line is joined", lines({"exam-", " ", "ple"}),
                QString::fromUtf8("example")},
        Joining{"nothing gives nothing", lines({}), QString::fromUtf8("")}));

TEST(RunningLines, RepeatedHeadsAndFeetGoOnEveryPageDigitsAside)
{
    QList<QStringList> pages;
    for (int page = 1; page <= 4; ++page) {
        const QString n = QString::number(page);
        pages.append(
            {u"Annual Report 2025"_s, u"Chapter "_s + n, u"Body text "_s + n, u"Page "_s + n + u" of 4"_s});
    }
    // Heads stop at the limit of two ("Annual Report #", "Chapter #"); the footer "Page # of #" is
    // taken with two lines already gone, and a second foot is refused because each page must keep
    // more lines than heads plus feet.
    const QList<QStringList> kept = DocumentLines::withoutRunningHeadsAndFeet(pages);
    ASSERT_EQ(kept.size(), 4);
    // "Chapter n" reads as "Chapter #" on every page too: two head lines go, and the footer.
    EXPECT_EQ(kept.at(2), QStringList{u"Body text 3"_s});
}

TEST(RunningLines, LinesThatDifferOrTooFewPagesStay)
{
    const QList<QStringList> differing{page({"Title", "a", "1"}), page({"Other", "b", "2"}),
                                       page({"Third", "c", "x"})};
    // The first lines differ; the last lines are "#", "#", "x".
    EXPECT_EQ(DocumentLines::withoutRunningHeadsAndFeet(differing), differing);

    // Two pages with text are below the three needed, so even the identical "Head" lines stay.
    const QList<QStringList> twoPages{page({"Head", "a", "1"}), page({"Head", "b", "2"})};
    EXPECT_EQ(DocumentLines::withoutRunningHeadsAndFeet(twoPages), twoPages);
}

TEST(RunningLines, PagesWithoutTextAndBlankLinesNeitherBreakNorKeepThePattern)
{
    // Page one's blank line is dropped before comparing and " 8" compares as "#"; the empty second
    // page is skipped and stays empty, while the three pages with text still allow removal.
    const QList<QStringList> pages{page({"Journal of Tests", "", "one", "7"}),
                                   {},
                                   page({"Journal of Tests", "two", " 8"}),
                                   page({"Journal of Tests", "three", "9"})};
    const QList<QStringList> expected{page({"one"}), {}, page({"two"}), page({"three"})};
    EXPECT_EQ(DocumentLines::withoutRunningHeadsAndFeet(pages), expected);
}

TEST(RunningLines, APageKeepsItsOnlyLine)
{
    // With one line per page, taking it would leave a page no line, so neither a head nor a foot
    // is taken.
    const QList<QStringList> pages{page({"Same"}), page({"Same"}), page({"Same"})};
    EXPECT_EQ(DocumentLines::withoutRunningHeadsAndFeet(pages), pages);
}

TEST(DocumentTitles, MetadataWinsWhenItReadsAsATitle)
{
    struct Case
    {
        const char *metadata;
        const char *text;
        const char *title;
    };
    // Metadata is simplified before it is tested; a file name must be a single token, so the
    // metadata with spaces reads as a title, and a placeholder may carry a number such as "-2".
    const Case cases[] = {
        {"  A  Study of Owls ", "First line", "A Study of Owls"},
        {"", "\n  \n  The Heading  \nbody", "The Heading"},
        {"   ", "Heading", "Heading"},
        {"report-final.docx", "Quarterly Figures\nbody", "Quarterly Figures"},
        {"Untitled", "Real Title", "Real Title"},
        {"untitled-2", "Real Title", "Real Title"},
        {"Titles of report.pdf and more", "x", "Titles of report.pdf and more"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DocumentTitle::choose(QString::fromUtf8(c.metadata), QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.title))
            << c.metadata << " / " << c.text;
    }
}

TEST(DocumentTitles, FirstLineIsCutTo200CharactersNeverInsideACharacter)
{
    // 250 characters exceed the 200 limit, so the first line is cut to exactly 200.
    EXPECT_EQ(DocumentTitle::firstLine(QString(250, QLatin1Char('a')) + u"\nnext"_s),
              QString(200, QLatin1Char('a')));
    // A character outside the Basic Multilingual Plane across the cut is left out whole.
    const QString owl = QString::fromUtf8("\xF0\x9F\xA6\x89");
    // The pair's high surrogate sits at index 199, the last unit kept, so the cut drops back to
    // 199 units.
    const QString line = QString(199, QLatin1Char('b')) + owl + u"tail"_s;
    const QString title = DocumentTitle::firstLine(line);
    EXPECT_EQ(title, QString(199, QLatin1Char('b')));
    // As metadata the same line reads as a title and goes through the same cut.
    EXPECT_EQ(DocumentTitle::choose(line, QString()), title);
    // Here the pair fills indices 198 and 199, so the cut at 200 keeps it whole.
    EXPECT_EQ(DocumentTitle::firstLine(QString(198, QLatin1Char('c')) + owl + u"d"_s),
              QString(198, QLatin1Char('c')) + owl);
}
