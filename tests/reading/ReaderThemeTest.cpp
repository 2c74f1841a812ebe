/*
 * Checks the reader's colour themes against WCAG AA contrast and against each other, and checks
 * that ReaderText paints links and search marks in the colours it is given. A local WCAG 2
 * luminance and contrast ratio is first checked against known values, then applied to every
 * foreground and background pair of each theme in a parameterized test. Other tests cover how
 * System follows the window, which theme takes the user's text colour, how stored names are
 * parsed, and recolouring on a later render.
 */
#include "ui/common/ReaderTheme.h"
#include "ui/reading/ReaderText.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

using namespace brevora;

namespace {

const QColor userText(0x37, 0x41, 0x51); // the settings' text colour

// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor &color)
{
    // Undoes sRGB gamma: values up to 0.04045 are linear, and larger ones follow the 2.4 power
    // curve.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // The 0.05 offsets keep black from dividing by zero, so black on white gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

TEST(ContrastRatio, MatchesTheKnownValues)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    // This grey sits just below the 4.5 threshold, so a wrong weight or a wrong curve would show
    // up here.
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

struct ThemeCase
{
    const char *name;
    ReaderTheme theme;
    // Whether the surrounding window is dark, which decides what System resolves to.
    bool darkWindow;
};

class ReaderThemeContrast : public testing::TestWithParam<ThemeCase>
{
};

// Every pair of colours drawn over one another reads at WCAG AA for body text.
TEST_P(ReaderThemeContrast, EveryTextColourReadsOnItsBackground)
{
    const ReaderColors colors = readerTheme::colors(GetParam().theme, GetParam().darkWindow, userText);
    const std::vector<std::tuple<const char *, QColor, QColor>> pairs = {
        {"text", colors.text, colors.background},
        {"link", colors.link, colors.background},
        {"selected text", colors.selectedText, colors.selection},
        {"search mark", colors.markText, colors.markBackground},
    };
    for (const auto &[what, foreground, background] : pairs) {
        // A ratio of 4.5 is the WCAG AA level for normal body text.
        EXPECT_GE(contrast(foreground, background), 4.5)
            << what << ": " << foreground.name().toStdString() << " on " << background.name().toStdString();
    }
    // The theme's mark background must equal ReaderText::searchHighlight, the colour that other
    // tests compare fragment backgrounds against.
    EXPECT_EQ(colors.markBackground, ReaderText::searchHighlight);
}

INSTANTIATE_TEST_SUITE_P(Themes, ReaderThemeContrast,
                         testing::Values(ThemeCase{"SystemInALightWindow", ReaderTheme::System, false},
                                         ThemeCase{"SystemInADarkWindow", ReaderTheme::System, true},
                                         ThemeCase{"Light", ReaderTheme::Light, true},
                                         ThemeCase{"Sepia", ReaderTheme::Sepia, false},
                                         ThemeCase{"Dark", ReaderTheme::Dark, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReaderTheme, TheSystemThemeFollowsTheWindowAndOnlyLightTakesTheUsersColour)
{
    EXPECT_EQ(readerTheme::colors(ReaderTheme::System, true, userText),
              readerTheme::colors(ReaderTheme::Dark, false, userText));
    EXPECT_EQ(readerTheme::colors(ReaderTheme::System, false, userText),
              readerTheme::colors(ReaderTheme::Light, true, userText));
    // The dark background is expected to be near black, with a luminance below 0.05.
    EXPECT_LT(luminance(readerTheme::colors(ReaderTheme::Dark, false, userText).background), 0.05);

    const QColor red(Qt::red);
    // Using red as the user's colour shows that only Light passes it through to the text.
    EXPECT_EQ(readerTheme::colors(ReaderTheme::Light, false, red).text, red);
    EXPECT_NE(readerTheme::colors(ReaderTheme::Sepia, false, red).text, red);
    EXPECT_NE(readerTheme::colors(ReaderTheme::Dark, false, red).text, red);
}

TEST(ReaderTheme, StoredNamesMapToThemesAndAnythingElseFollowsTheSystem)
{
    const std::vector<std::pair<const char *, ReaderTheme>> cases = {
        {"system", ReaderTheme::System}, {"light", ReaderTheme::Light}, {"sepia", ReaderTheme::Sepia},
        {"dark", ReaderTheme::Dark},     {"Dark", ReaderTheme::System}, {"", ReaderTheme::System},
    };
    for (const auto &[name, theme] : cases) {
        // Names must match exactly, case included, and an unknown or empty name falls back to
        // System.
        EXPECT_EQ(readerTheme::fromName(QString::fromUtf8(name)), theme) << name;
    }
    // The names and titles are expected to run in parallel, with one title for each name.
    EXPECT_EQ(readerTheme::names().size(), readerTheme::titles().size());
}

// The format of the first fragment whose text is exactly the given text.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text) {
                return it.fragment().charFormat();
            }
        }
    }
    // ADD_FAILURE records a failure but lets the test carry on with a default format.
    ADD_FAILURE() << "no fragment " << text.toStdString();
    return {};
}

// Links and marks take the theme's colours, also when only the colours change between renders.
TEST(ReaderText, DrawsLinksAndSearchMarksInTheThemesColours)
{
    QTextDocument document;
    ReaderText reader(document);
    const QString content = QStringLiteral("Read [more](https://example.org/) about the key");
    const QString search = QStringLiteral("key");
    reader.render(content, search, 0);
    const ReaderColors light = readerTheme::colors(ReaderTheme::Light, false, userText);
    // Before any setColors call, links are expected in the Light theme's link colour.
    EXPECT_EQ(formatOf(document, QStringLiteral("more")).foreground().color(), light.link);

    const ReaderColors dark = readerTheme::colors(ReaderTheme::Dark, false, userText);
    reader.setColors(dark);
    // The same content and search are rendered again, so a change of colours alone has to repaint
    // the formats.
    reader.render(content, search, 0);
    EXPECT_EQ(formatOf(document, QStringLiteral("more")).foreground().color(), dark.link);
    const QTextCharFormat mark = formatOf(document, search);
    EXPECT_EQ(mark.background().color(), dark.markBackground);
    EXPECT_EQ(mark.foreground().color(), dark.markText);
}

} // namespace
