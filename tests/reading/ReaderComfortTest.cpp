/*
 * Unit tests for the pure helpers behind the reader: the column measure and its centring, where to
 * scroll to bring a find match into view, stepping and counting find matches, the one-line facts
 * about an article, and how ReaderText sizes the title and headings, spaces paragraphs and records
 * matches. Most of them call static functions with plain numbers. The ReaderText tests render into
 * a QTextDocument and read back its layout, which has to be forced before any line geometry is
 * read.
 */
#include "library/Article.h"
#include "ui/reading/ArticleFacts.h"
#include "ui/reading/FindPosition.h"
#include "ui/reading/ReaderColumn.h"
#include "ui/reading/ReaderText.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimeZone>

using namespace brevora;

namespace {

TEST(ReaderColumnTest, TheTextKeepsToSeventyCharactersCentredInAnyWidth)
{
    // Each case gives the available width and the average character width, together with the
    // expected text width and left offset.
    struct Case
    {
        double available;
        double characterWidth;
        double width;
        double left;
    };
    // The text width is 70 characters plus 32 of padding, capped at the available width. For
    // example, 70 × 8 + 32 = 592, so a 2000-wide column leaves (2000 − 592) / 2 = 704 on the left.
    // A zero or negative character width counts as zero, which leaves 32 and a left offset of
    // (1000 − 32) / 2 = 484.
    const Case cases[] = {
        {2000, 8, 70 * 8 + 32, (2000 - 592) / 2.0}, // a wide column: the measure, centred
        {592, 8, 592, 0},                           // exactly the measure
        {400, 8, 400, 0},                           // narrower than the measure: the whole column
        {0, 8, 0, 0},
        {1000, 0, 32, 484}, // no font measured yet: the padding alone, never negative
        {1000, -3, 32, 484},
    };
    for (const Case &c : cases) {
        const double width = ReaderColumn::textWidth(c.available, c.characterWidth);
        EXPECT_DOUBLE_EQ(width, c.width) << c.available << " " << c.characterWidth;
        // The left offset is computed from the width that was actually returned, so any error in
        // the width carries into this check.
        EXPECT_DOUBLE_EQ(ReaderColumn::textLeft(c.available, width), c.left) << c.available;
    }
}

TEST(ReaderColumnTest, AMatchOutOfViewIsScrolledAThirdOfTheWayDown)
{
    // In view: the view stays.
    EXPECT_EQ(ReaderColumn::scrollToShow(150, 20, 100, 300, 2000), 100);
    // Below or above the view: a third of the way down.
    EXPECT_EQ(ReaderColumn::scrollToShow(900, 20, 100, 300, 2000), 800);
    // The match lies above the view, so 50 − 300 / 3 = −50, which is clamped to 0.
    EXPECT_EQ(ReaderColumn::scrollToShow(50, 20, 100, 300, 2000), 0);
    // The match runs from 410 to 430 but the view ends at 100 + 300 = 400, so it counts as out of
    // view and the scroll becomes 410 − 100 = 310.
    EXPECT_EQ(ReaderColumn::scrollToShow(410, 20, 100, 300, 2000), 310) << "half out at the bottom";
    // Never past the end of the content, nor above its start.
    EXPECT_EQ(ReaderColumn::scrollToShow(1990, 10, 0, 300, 2000), 1700);
    // In the line above, 1990 − 100 = 1890 is capped at 2000 − 300 = 1700. Here the content is 200
    // high, shorter than the 300 view, so the cap is negative and the start of the content wins
    // with 0.
    EXPECT_EQ(ReaderColumn::scrollToShow(500, 10, 0, 300, 200), 0);
}

TEST(FindPositionTest, EnterAndShiftEnterGoRoundTheMatchesAndTheCountFollows)
{
    EXPECT_EQ(FindPosition::next(0, 3), 1);
    EXPECT_EQ(FindPosition::next(2, 3), 0);
    EXPECT_EQ(FindPosition::previous(0, 3), 2);
    EXPECT_EQ(FindPosition::previous(2, 3), 1);
    // An index of −1 means there is no current match, so next starts at the first match and
    // previous starts at the last.
    EXPECT_EQ(FindPosition::next(-1, 3), 0);
    EXPECT_EQ(FindPosition::previous(-1, 3), 2);
    // With no matches, both functions return −1.
    EXPECT_EQ(FindPosition::next(0, 0), -1);
    EXPECT_EQ(FindPosition::previous(0, 0), -1);

    // A new search text starts at the first match; more text streaming in keeps the current one.
    EXPECT_EQ(FindPosition::afterChange(4, 12, true), 0);
    EXPECT_EQ(FindPosition::afterChange(4, 12, false), 4);
    // Index 4 no longer exists among 3 matches, so it is clamped to the last one, which is 2.
    EXPECT_EQ(FindPosition::afterChange(4, 3, false), 2) << "fewer matches after a reload";
    EXPECT_EQ(FindPosition::afterChange(-1, 3, false), 0);
    // With no matches there is no current position.
    EXPECT_EQ(FindPosition::afterChange(2, 0, false), -1);

    // Indexes are zero-based, so the count that is shown adds one.
    EXPECT_EQ(FindPosition::status(2, 12, true), u"3 of 12"_qs);
    EXPECT_EQ(FindPosition::status(0, 1, true), u"1 of 1"_qs);
    EXPECT_EQ(FindPosition::status(-1, 0, true), u"No matches"_qs);
    // With no search text at all the status is empty, not "No matches".
    EXPECT_EQ(FindPosition::status(-1, 0, false), QString());
}

TEST(ArticleFactsTest, TheLineNamesSiteDateCategoryAndTagsLeavingOutWhatIsUnknown)
{
    Article article = Article::placeholder(u"https://www.example.org/story"_qs);
    const QLocale c = QLocale::c();
    // A placeholder with no host set falls back to the host of its address.
    EXPECT_EQ(ArticleFacts::line(article, std::nullopt, c), u"www.example.org"_qs) << "the address's host";

    article.host = u"example.org"_qs;
    article.category = u"Science"_qs;
    // The blank tag is dropped from the comma-separated list.
    article.tags = {u"owls"_qs, u" "_qs, u"night birds"_qs};
    const QDateTime added(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(ArticleFacts::line(article, added, c),
              u"example.org · 4 Mar 2026 · Science · owls, night birds"_qs);

    article.category.clear();
    article.tags.clear();
    EXPECT_EQ(ArticleFacts::line(article, QDateTime(), c), u"example.org"_qs)
        << "an invalid date is left out";
    // With neither a host nor a parsable address, the whole line is empty.
    EXPECT_EQ(ArticleFacts::line(Article::placeholder(u"not an address"_qs), std::nullopt, c), QString());
}

// The height of a block's first line as laid out: the size its text is shown at.
double fontSizeAt(QTextDocument &document, int blockNumber)
{
    // Calling documentSize forces a full layout. Without it the block layouts may not be laid out
    // yet, and lineAt(0) would give no real height.
    document.documentLayout()->documentSize();
    return document.findBlockByNumber(blockNumber).layout()->lineAt(0).height();
}

TEST(ReaderTextTest, TheTitleIsLargerThanEveryHeadingAndHeadingsStepDown)
{
    QTextDocument document;
    QFont body = document.defaultFont();
    body.setPointSize(16);
    document.setDefaultFont(body);
    // The title is block 0 and the empty line after it is block 1, so the three headings and the
    // body text are blocks 2 to 5.
    ReaderText(document).render(u"**The Title**\n\n# One\n## Two\n### Three\nBody text"_qs, QString(), 0);
    const double title = fontSizeAt(document, 0);
    const double one = fontSizeAt(document, 2);
    const double two = fontSizeAt(document, 3);
    const double three = fontSizeAt(document, 4);
    const double text = fontSizeAt(document, 5);
    EXPECT_GT(title, one);
    EXPECT_GT(one, two);
    EXPECT_GT(two, text);
    // A level-three heading may be as small as the body text, so it only has to be at least equal.
    EXPECT_GE(three, text);
    EXPECT_GE(title, 1.5 * text) << "clearly larger";
    EXPECT_EQ(document.findBlockByNumber(2).blockFormat().headingLevel(), 1);

    // Only a first line that is bold as a whole is the title.
    for (const QString &line : {u"**Half** bold"_qs, u"**a** and **b**"_qs, u"****"_qs, u"plain"_qs}) {
        EXPECT_FALSE(ReaderText::isTitleLine(line)) << line.toStdString();
    }
    EXPECT_TRUE(ReaderText::isTitleLine(u"**Owls at night**"_qs));
}

TEST(ReaderTextTest, ParagraphsStandFurtherApartThanTheLinesOfOne)
{
    QTextDocument document;
    document.setTextWidth(200);
    const QString paragraph =
        u"Words that wrap over several lines of the narrow page, more and more of them."_qs;
    // The line space is 4. Block 1 is the empty line between the paragraphs, so the second
    // paragraph is block 2.
    ReaderText(document).render(paragraph + u"\n\n"_qs + paragraph, QString(), 4);
    document.documentLayout()->documentSize(); // lays the text out
    const QTextBlock first = document.firstBlock();
    const QTextLayout *layout = first.layout();
    ASSERT_GE(layout->lineCount(), 2);
    // lineGap is the space between two wrapped lines of the first paragraph, and the gap to the
    // next paragraph must be more than twice that.
    const double lineGap = layout->lineAt(1).y() - (layout->lineAt(0).y() + layout->lineAt(0).height());
    const QRectF firstBox = document.documentLayout()->blockBoundingRect(first);
    const QRectF secondBox = document.documentLayout()->blockBoundingRect(document.findBlockByNumber(2));
    const QTextLayout *last = first.layout();
    // firstBox.top() is added because line positions are relative to their own block.
    const double lastLineBottom = firstBox.top() + last->lineAt(last->lineCount() - 1).y() +
                                  last->lineAt(last->lineCount() - 1).height();
    EXPECT_GT(secondBox.top() - lastLineBottom, 2 * lineGap);
}

TEST(ReaderTextTest, MatchesAreTheMarkedPlacesInReadingOrderAlsoWhileStreaming)
{
    const QString summary = u"**Apple**\n\nAn apple a day, apple pie.\n- apple tree\nno fruit"_qs;
    QTextDocument streamed;
    ReaderText reader(streamed);
    // Every fourth prefix is rendered into the same reused document and compared with a fresh
    // render, so an incremental update must leave exactly the same matches.
    for (qsizetype length = 0; length <= summary.size(); length += 4) {
        reader.render(summary.first(length), u"apple"_qs, 0);
        QTextDocument fresh;
        ReaderText freshReader(fresh);
        freshReader.render(summary.first(length), u"apple"_qs, 0);
        ASSERT_EQ(reader.matches(), freshReader.matches()) << length;
    }
    reader.render(summary, u"apple"_qs, 0);
    // There are four matches: the title, two in the first sentence and one in the list item, while
    // the last line has none.
    ASSERT_EQ(reader.matches().size(), 4u);
    QStringList shown;
    for (const ReaderText::Match &match : reader.matches()) {
        // Start and end are offsets into the plain text that is shown, not into the Markdown
        // source.
        shown << streamed.toPlainText().mid(match.start, match.end - match.start);
    }
    EXPECT_EQ(shown, (QStringList{u"Apple"_qs, u"apple"_qs, u"apple"_qs, u"apple"_qs}));
    EXPECT_LT(reader.matches()[1].start, reader.matches()[2].start);

    reader.render(summary, QString(), 0);
    // An empty search text clears the recorded matches.
    EXPECT_TRUE(reader.matches().empty());
}

} // namespace
