/*
 * Tests the conversion of HTML to one line of plain text. Every run of whitespace, line breaks and
 * block boundaries collapses to a single space, and scripts, styles and comments drop out. A table
 * of small named cases pins the exact output. A corpus of saved pages, a million-deep nesting on a
 * small stack, random binary input and about 50 MB of HTML then check that any input still yields
 * one normalised line.
 */
#include "text/PlainText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

using brevora::htmlToPlainText;

// Lets gtest print QStrings as quoted text in failure messages. It sits in Qt's namespace so that
// argument-dependent lookup finds it.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct Conversion
{
    const char *name;
    const char *html;
    const char *text;
};

// Prints the case's name in failure output instead of its raw strings.
void PrintTo(const Conversion &conversion, std::ostream *out)
{
    *out << conversion.name;
}

class PlainTextConversion : public testing::TestWithParam<Conversion>
{
};

// An unreadable file gives an empty string, which the corpus test then flags.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A line break, a tab, a doubled space or an untrimmed end all mean the text was not normalised.
void expectOneNormalisedLine(const QString &text)
{
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_FALSE(text.contains(QLatin1Char('\t')));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_FALSE(text.contains(QStringLiteral("  ")));
    EXPECT_FALSE(text.startsWith(QLatin1Char(' ')));
    EXPECT_FALSE(text.endsWith(QLatin1Char(' ')));
}

} // namespace

TEST_P(PlainTextConversion, GivesOneNormalisedLine)
{
    const auto text = htmlToPlainText(QString::fromUtf8(GetParam().html));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QString::fromUtf8(GetParam().text));
}

// Inline tags join text without a space, while breaks, blocks and table cells separate words. A
// non-breaking space from &nbsp; survives as U+00A0 rather than being collapsed, and control
// characters become U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTextConversion,
    testing::Values(
        Conversion{"paragraphs_with_line_breaks",
                   "<p>The first\n   paragraph\r\nruns\ton.</p>\n<p>\n  The second\n one.\n</p>",
                   "The first paragraph runs on. The second one."},
        Conversion{"empty_html", "", ""}, Conversion{"whitespace_only", " \n\t ", ""},
        Conversion{"fragment_without_markup", "  just some   words ", "just some words"},
        Conversion{"inline_elements_join_without_space", "<p>bo<b>ld</b> and <i>it</i>alic</p>",
                   "bold and italic"},
        Conversion{"line_break_separates", "one<br>two<br/>  <br>three", "one two three"},
        Conversion{"block_start_and_end_separate", "<div>head<p>one</p>tail</div><li>item</li>after",
                   "head one tail item after"},
        Conversion{"table_cells_separate", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
                   "a b c"},
        Conversion{"script_style_and_comments_are_not_text",
                   "<style>p { color: red }</style><p>shown<script>var hidden = 1;</script></p><!-- note -->",
                   "shown"},
        Conversion{"title_and_body",
                   "<html><head><title> The\n title </title></head><body>Body</body></html>",
                   "The title Body"},
        Conversion{"entities_decoded", "<p>&amp; &lt;tag&gt; caf&eacute;&nbsp;bar &#x1F600;</p>",
                   "& <tag> caf\u00e9\u00a0bar \U0001F600"},
        Conversion{"preformatted_text_collapses_too", "<pre>a\n\n    b</pre>", "a b"},
        Conversion{"unclosed_and_stray_tags", "<div><p>open <span>never closed</div></b>x",
                   "open never closed x"},
        Conversion{"control_characters_replaced", "a\u0001b<p>c</p>", "a\ufffdb c"}),
    [](const testing::TestParamInfo<Conversion> &info) { return std::string(info.param.name); });

TEST(PlainText, EveryCorpusPageGivesOneNormalisedLineWithoutScripts)
{
    const QDir corpus(QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));
    const QStringList pages = corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Requiring at least 40 pages makes an empty or misplaced corpus folder fail, rather than pass
    // with nothing checked.
    ASSERT_GE(pages.size(), 40);
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = readFile(corpus.filePath(page + QStringLiteral("/source.html")));
        const auto text = htmlToPlainText(html);
        ASSERT_TRUE(text.has_value());
        expectOneNormalisedLine(*text);
        // Both the source and its text must be non-empty, which catches an unread file as well as
        // a lost body.
        EXPECT_FALSE(html.isEmpty() || text->isEmpty());
    }
    // A known sentence of one page, and none of that page's script source.
    const auto heise = htmlToPlainText(readFile(corpus.filePath(QStringLiteral("heise/source.html"))));
    EXPECT_TRUE(heise->contains(QStringLiteral("1Password scannt")));
    EXPECT_FALSE(heise->contains(QStringLiteral("function(")));
}

// The walk and the freeing of the tree must not recurse: on a thread with a small stack, a page
// nested a million elements deep still gives its text.
TEST(PlainText, DeeplyNestedPageOnASmallStack)
{
    const int depth = 1'000'000;
    QString html;
    // Seven characters per level is one more than <span> needs, leaving room for the fixed text
    // around the spans.
    html.reserve(depth * 7 + 32);
    html += QStringLiteral("<p>start</p>");
    for (int i = 0; i < depth; ++i) {
        html += QStringLiteral("<span>");
    }
    // The spans are never closed, so this text sits at the bottom of the full depth.
    html += QStringLiteral("deep <div>block</div>");

    std::optional<QString> text;
    std::unique_ptr<QThread> thread(QThread::create([&] { text = htmlToPlainText(html); }));
    // A 256 KiB stack is far too small for a million nested calls, so any recursion would crash
    // the thread. The stack size must be set before start.
    thread->setStackSize(256 * 1024);
    thread->start();
    // wait returns true once the thread has finished.
    ASSERT_TRUE(thread->wait());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QStringLiteral("start deep block"));
}

TEST(PlainText, BinaryAndHugeInputGiveAnAnswer)
{
    QByteArray binary(1 << 20, '\0');
    // A fixed seed keeps the bytes the same on every run. fromLatin1 below maps each byte to one
    // character, so every byte value can appear.
    QRandomGenerator generator(42);
    for (char &byte : binary) {
        byte = char(generator.bounded(256));
    }
    const auto fromBinary = htmlToPlainText(QString::fromLatin1(binary));
    ASSERT_TRUE(fromBinary.has_value());
    expectOneNormalisedLine(*fromBinary);

    // About 50 MB of real pages one after another.
    const QString page =
        readFile(QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages/wikipedia/source.html"));
    ASSERT_FALSE(page.isEmpty());
    const auto pageText = htmlToPlainText(page);
    QString huge;
    huge.reserve(50 * 1024 * 1024 + page.size());
    // Appends whole copies of the page until the text reaches 50 Mi characters. The reserve above
    // keeps these appends from reallocating.
    while (huge.size() < 50 * 1024 * 1024) {
        huge += page;
    }
    const auto hugeText = htmlToPlainText(huge);
    ASSERT_TRUE(hugeText.has_value());
    // More than ten times one page's text shows the later copies were converted too. The shared
    // start shows the first copy comes out as it does on its own.
    EXPECT_GT(hugeText->size(), pageText->size() * 10);
    EXPECT_TRUE(hugeText->startsWith(pageText->left(200)));
}
