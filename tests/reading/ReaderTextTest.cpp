/*
 * Checks what ReaderText draws by reading a rendered QTextDocument back as lines of styled runs
 * and comparing them with runs built by small helpers. runsOf walks every block and fragment and
 * reduces each format to three things: bold, search highlight and link address. It then merges
 * neighbours that agree on all three, so format details the tests do not look at cannot split a
 * run. The tests cover bold text, search marks, block markers, entities, raw HTML, links, images,
 * streaming re-renders and which link addresses may open.
 */
#include "ui/reading/ReaderText.h"
#include "ui/reading/OpenableLink.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

using namespace brevora;

namespace {

// One run of equally styled text, as the reader shows it.
struct Run
{
    QString text;
    // Set when the font weight is Bold or heavier.
    bool bold = false;
    // True only when the background equals ReaderText::searchHighlight.
    bool highlighted = false;
    // The anchor address, which is empty when the fragment is not a link.
    QString link;

    bool operator==(const Run &) const = default;
    // gtest finds this hook and uses it to print runs readably in failure messages.
    friend void PrintTo(const Run &run, std::ostream *out)
    {
        *out << '"' << run.text.toStdString() << '"' << (run.bold ? " bold" : "")
             << (run.highlighted ? " yellow" : "") << (run.link.isEmpty() ? "" : " link ")
             << run.link.toStdString();
    }
};

using Line = std::vector<Run>;

Run plain(const char *text)
{
    return Run{QString::fromUtf8(text), false, false, QString()};
}
Run bold(const char *text, bool highlighted = false)
{
    return Run{QString::fromUtf8(text), true, highlighted, QString()};
}
// A search match inside a link is expected to be bold and highlighted as well as linked, so
// searchMatch sets both flags.
Run link(const char *text, const char *address, bool searchMatch = false)
{
    return Run{QString::fromUtf8(text), searchMatch, searchMatch, QString::fromUtf8(address)};
}

std::vector<Line> runsOf(const QTextDocument &document)
{
    std::vector<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Line line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            Run run{it.fragment().text(), format.fontWeight() >= QFont::Bold,
                    format.background().color() == ReaderText::searchHighlight,
                    format.isAnchor() ? format.anchorHref() : QString()};
            // A document can split fragments over format details that are not captured here, and
            // merging keeps only the differences these tests compare.
            if (!line.empty() && line.back().bold == run.bold && line.back().highlighted == run.highlighted &&
                line.back().link == run.link) {
                line.back().text += run.text;
            } else {
                line.push_back(run);
            }
        }
        // Every block becomes a line, empty ones included, so blank source lines show up as empty
        // entries.
        lines.push_back(line);
    }
    return lines;
}

std::vector<Line> render(const char *content, const char *searchText = "")
{
    QTextDocument document;
    // The line space is always 0 here, so spacing plays no part in these comparisons.
    ReaderText(document).render(QString::fromUtf8(content), QString::fromUtf8(searchText), 0);
    return runsOf(document);
}

QStringList plainLines(const char *content, const char *searchText = "")
{
    QStringList texts;
    for (const Line &line : render(content, searchText)) {
        QString text;
        for (const Run &run : line) {
            text += run.text;
        }
        texts << text;
    }
    return texts;
}

TEST(ReaderTextTest, StrongMarkupIsBoldAndTheRestRegular)
{
    EXPECT_EQ(render("Some **key** words"),
              (std::vector<Line>{{plain("Some "), bold("key"), plain(" words")}}));
}

TEST(ReaderTextTest, SearchMatchesAreBoldAndOnlyTheFirstInALineIsYellow)
{
    // Matching ignores case. Only the first match in the line is yellow, and the second is bold
    // without a highlight.
    EXPECT_EQ(render("Apple pie and apple juice", "apple"),
              (std::vector<Line>{{bold("Apple", true), plain(" pie and "), bold("apple"), plain(" juice")}}));
    // Every line gets its own first highlight; a match the markup splits in the source is still found
    // in the shown text.
    EXPECT_EQ(render("APPLE tree\nno match\nk**e**y and key", "key"),
              (std::vector<Line>{{plain("APPLE tree")},
                                 {plain("no match")},
                                 {bold("key", true), plain(" and "), bold("key")}}));
}

// Matches are marked in the text as shown, after the Markdown is read: markup around or inside them, and
// the addresses of links, stay as they were.
TEST(ReaderTextTest, MatchesInsideMarkupLeaveTheMarkupAlone)
{
    // The source bolds only "ad" in "re**ad**ing", yet the whole match is bold, so it shows as one
    // bold run. In the link case, the matched part and the rest of the link keep the same address.
    // In the code-span case, the backticks go and the literal asterisks inside can be matched.
    const struct
    {
        const char *content;
        const char *search;
        Line shown;
    } cases[] = {
        {"A **vulnerability** here",
         "vulnerab",
         {plain("A "), bold("vulnerab", true), bold("ility"), plain(" here")}},
        {"**bold** and **bold**", "bold", {bold("bold", true), plain(" and "), bold("bold")}},
        {"re**ad**ing", "reading", {bold("reading", true)}},
        {"See [apples](https://a.example/apple) now",
         "apple",
         {plain("See "), link("apple", "https://a.example/apple", true), link("s", "https://a.example/apple"),
          plain(" now")}},
        {"`x**y` and x**y", "**", {plain("x"), bold("**", true), plain("y and x"), bold("**"), plain("y")}},
        {"* apple", "apple", {plain("\u2022 "), bold("apple", true)}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(render(c.content, c.search), std::vector<Line>{c.shown}) << c.content;
    }
}

TEST(ReaderTextTest, EmptySearchLeavesTheTextUnchangedAndUnhighlighted)
{
    // An empty search must give the same runs as leaving the search argument out.
    EXPECT_EQ(render("Apple pie and **apple** juice", ""), render("Apple pie and **apple** juice"));
    EXPECT_EQ(render("Apple pie and **apple** juice"),
              (std::vector<Line>{{plain("Apple pie and "), bold("apple"), plain(" juice")}}));
}

TEST(ReaderTextTest, EmptyLinesStayAndConstructsDoNotJoinAcrossLines)
{
    // The result has seven lines, because the trailing newline adds a final empty block and each
    // empty source line keeps a block of its own.
    EXPECT_EQ(
        plainLines("**Title**\n\nFirst\n\n\nlast\n"),
        (QStringList{u"Title"_qs, QString(), u"First"_qs, QString(), QString(), u"last"_qs, QString()}));
    // Bold markers on separate lines are not paired, so they stay as literal text.
    EXPECT_EQ(plainLines("**open\nclose**"), (QStringList{u"**open"_qs, u"close**"_qs}));
}

TEST(ReaderTextTest, BlockMarkersAtTheStartOfALineAreConsumed)
{
    // A dash becomes a bullet and a checked task marker becomes a single symbol, while an ordered
    // item's number stays as typed. Four-space indentation is dropped and a fence line shows
    // nothing. Numeric entities are decoded, zero becomes the replacement character, and an
    // unknown entity stays as typed.
    const std::vector<std::pair<const char *, QString>> cases = {
        {"# Heading", u"Heading"_qs},
        {"> quoted", u"quoted"_qs},
        {"- item", u"\u2022 item"_qs},
        {"3) third", u"3) third"_qs},
        {"- [x] done", u"\u2611 done"_qs},
        {"    indented code", u"indented code"_qs},
        {"```", QString()},
        {"a &amp; b &#65; &#0; &bogus;", u"a & b A \uFFFD &bogus;"_qs},
        {"`*not emphasis*` and ~~gone~~", u"*not emphasis* and gone"_qs},
    };
    for (const auto &[line, shown] : cases) {
        EXPECT_EQ(plainLines(line), QStringList{shown}) << line;
    }
    // A second-level heading is drawn bold, with its markers removed.
    EXPECT_EQ(render("## Heading"), (std::vector<Line>{{bold("Heading")}}));
}

TEST(ReaderTextTest, RawHtmlIsShownAsTextNotRendered)
{
    const char *html =
        "<b>bold</b> <img src=\"https://example.com/x.png\" onerror=\"alert(1)\"> <script>x()</script>";
    // The tags and attributes come out as literal characters in one plain run, with no bold, image
    // or script.
    EXPECT_EQ(render(html), (std::vector<Line>{{plain(html)}}));
    EXPECT_EQ(plainLines("<div>block</div>"), QStringList{u"<div>block</div>"_qs});
}

TEST(ReaderTextTest, OnlyHttpLinksAreLinksAndImagesShowTheirAlternativeText)
{
    // Only the https link keeps its anchor, and the javascript and file links show just their
    // text.
    EXPECT_EQ(
        render(
            "[site](https://example.com/a?b=1) and [run](javascript:alert(1)) and [f](file:///etc/passwd)"),
        (std::vector<Line>{{link("site", "https://example.com/a?b=1"), plain(" and run and f")}}));
    // A bare address in running text becomes a link to itself.
    EXPECT_EQ(render("see https://example.com/x"),
              (std::vector<Line>{{plain("see "), link("https://example.com/x", "https://example.com/x")}}));

    QTextDocument document;
    // The image is replaced by its alternative text. The absence of an object replacement
    // character means no inline image object was inserted.
    ReaderText(document).render(u"![a chart](https://example.com/chart.png)", QString(), 0);
    EXPECT_EQ(document.toPlainText(), u"a chart"_qs);
    EXPECT_FALSE(document.toPlainText().contains(QChar::ObjectReplacementCharacter));
}

TEST(ReaderTextTest, ReRenderingAsTheTextStreamsInMatchesAFreshRender)
{
    const QString summary = u"**A Title**\n\nFirst line with **bold** and [a link](https://example.com).\n"
                            "- item one\n\n> quoted `code`\nlast line"_qs;
    QTextDocument streamed;
    ReaderText reader(streamed);
    // Renders into the reused document and then into a fresh one. It requires the same runs and
    // the same text, and every block must have LineDistanceHeight set to the given line space.
    const auto expectSameAsFresh = [&](const QString &content, const QString &searchText, qreal lineSpace) {
        reader.render(content, searchText, lineSpace);
        QTextDocument fresh;
        ReaderText(fresh).render(content, searchText, lineSpace);
        ASSERT_EQ(runsOf(streamed), runsOf(fresh)) << content.toStdString();
        ASSERT_EQ(streamed.toPlainText(), fresh.toPlainText());
        for (QTextBlock block = streamed.begin(); block.isValid(); block = block.next()) {
            ASSERT_EQ(block.blockFormat().lineHeight(), lineSpace);
            ASSERT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::LineDistanceHeight);
        }
    };
    // Prefixes three characters apart imitate a summary that arrives in pieces.
    for (qsizetype length = 0; length <= summary.size(); length += 3) {
        expectSameAsFresh(summary.first(length), QString(), 6);
    }
    expectSameAsFresh(summary, u"line"_qs, 6);                    // a search typed
    expectSameAsFresh(summary, u"line"_qs, 9);                    // the spacing changed
    expectSameAsFresh(u"**A** Title\n\nFirst"_qs, u"line"_qs, 9); // replaced from the first line
    expectSameAsFresh(u"**A** Title\n\nFirst\nsecond\n"_qs, u"line"_qs, 9);
    expectSameAsFresh(u"**A** Title\n\nFirst"_qs, u"line"_qs, 9); // shortened
    // The document is changed directly, and rendering the text shown just before must still
    // restore all of it.
    streamed.setPlainText(u"changed elsewhere"_qs);
    expectSameAsFresh(u"**A** Title\n\nFirst"_qs, u"line"_qs, 9); // the same text is shown again
    expectSameAsFresh(QString(), QString(), 9);                   // emptied for a reload
    // The test expects renders to leave nothing on the document's undo stack.
    EXPECT_FALSE(streamed.isUndoAvailable());
}

TEST(OpenableLinkTest, OnlyAbsoluteHttpAndHttpsAddressesOpen)
{
    // The scheme is matched without regard to case. A scheme with no host, a relative path and any
    // scheme other than http or https are refused.
    const std::vector<std::pair<const char *, bool>> cases = {
        {"https://example.com/page", true}, {"http://example.com", true},  {"HTTPS://Example.com/", true},
        {"javascript:alert(1)", false},     {"file:///etc/passwd", false}, {"data:text/html,x", false},
        {"mailto:a@example.com", false},    {"/relative/path", false},     {"https://", false},
        {"ftp://example.com/file", false},
    };
    for (const auto &[address, opens] : cases) {
        EXPECT_EQ(openableLink(QString::fromUtf8(address)).has_value(), opens) << address;
    }
}

} // namespace
