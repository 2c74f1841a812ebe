/*
 * Checks the shell's small rules without opening a window: font-size steps kept in Settings, the
 * AppData state for the favourites filter, detail views and alerts, the light or dark choice
 * ColorScheme makes from a palette, and the symbols SymbolImageProvider draws from the platform
 * icon table. Each Settings-based test gets its own TempXdg directory, so every test starts from
 * its own preference file. Palette tests change the application-wide palette and put the saved one
 * back at the end, because the palette is global and later tests read it. Two helpers scan
 * rendered pixmaps pixel by pixel to judge whether a symbol was drawn and in which colour.
 */
#include "platform/IconTable.h"
#include "settings/Settings.h"
#include "tests/support/TempXdg.h"
#include "ui/common/AppData.h"
#include "ui/common/SymbolImageProvider.h"
#include "ui/common/Symbols.h"
#include "ui/shell/AboutInfo.h"
#include "ui/shell/ColorScheme.h"
#include "ui/shell/FontSizeSteps.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

// One row of the parameterised font test: the starting size, then the size expected after one
// increase and after one decrease, each taken from that same starting size.
struct FontStep
{
    double before;
    double afterIncrease;
    double afterDecrease;
};

// Each parameter row gets a fresh fixture, so the temporary directory and the Settings stored in
// it are new for every row.
class FontSizeStepTest : public ::testing::TestWithParam<FontStep>
{
protected:
    test::TempXdg xdg;
    // Declared after xdg because members are built in declaration order, and settingsFile() needs
    // the directory to exist first.
    Settings settings{xdg.settingsFile()};
};

TEST_P(FontSizeStepTest, StepsByOneWithinStrictBounds)
{
    settings.setFontSize(GetParam().before);
    increaseFontSize(settings);
    EXPECT_DOUBLE_EQ(settings.fontSize(), GetParam().afterIncrease);

    // Set again so that the decrease starts from before, not from the increased value left by the
    // step above.
    settings.setFontSize(GetParam().before);
    decreaseFontSize(settings);
    EXPECT_DOUBLE_EQ(settings.fontSize(), GetParam().afterDecrease);

    resetFontSize(settings);
    EXPECT_DOUBLE_EQ(settings.fontSize(), Settings::defaultFontSize);
}

// Read from the rows, a step happens only while the current size is strictly inside the bounds: an
// increase only below 30 and a decrease only above 8. So 29.5 rises to 30.5 and 8.5 drops to 7.5,
// past the bounds, while 30 and 31 do not rise and 8 and 7 do not fall. Sizes outside the bounds,
// such as 31 or 7, can still step back toward them.
INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeStepTest,
                         ::testing::Values(FontStep{16, 17, 15}, FontStep{30, 30, 29},
                                           FontStep{29.5, 30.5, 28.5}, FontStep{31, 31, 30},
                                           FontStep{8, 9, 8}, FontStep{8.5, 9.5, 7.5}, FontStep{7, 8, 7}));

// The first Settings is destroyed at the end of the inner block, before a second one opens the
// same file. The expected 21 (20 plus one step) therefore has to come from the stored preferences,
// not from the first object's memory.
TEST(FontSizeSteps, ChangeIsStoredInThePreferences)
{
    test::TempXdg xdg;
    {
        Settings settings(xdg.settingsFile());
        settings.setFontSize(20);
        increaseFontSize(settings);
    }
    EXPECT_DOUBLE_EQ(Settings(xdg.settingsFile()).fontSize(), 21);
}

TEST(AppData, StartsWithTheInitialValues)
{
    AppData data(nullptr);
    EXPECT_EQ(data.selectedFilter(), QStringLiteral("all"));
    EXPECT_TRUE(data.hideWebView());
    EXPECT_FALSE(data.hasAlert());
}

// The favourites filter is a two-segment control: whatever is asked, exactly one segment is on.
TEST(AppData, ExactlyOneFavouritesSegmentIsAlwaysOn)
{
    AppData data(nullptr);
    // The spy counts selectedFilterChanged from here on, so the counts in the table below are
    // running totals.
    QSignalSpy changes(&data, &AppData::selectedFilterChanged);
    // Each row gives the value asked for, the filter expected afterwards, whether favouritesOnly
    // follows it, and the running total of change signals. The empty string and "ALL" are refused,
    // so the match is case-sensitive. A refused value or a repeat of the current one adds no
    // signal, so the total rises only on the two real switches.
    const struct
    {
        const char *chosen;
        const char *selected;
        bool favouritesOnly;
        int changes;
    } steps[] = {
        {"all", "all", false, 0},  // the segment already on, clicked again
        {"star", "star", true, 1}, //
        {"star", "star", true, 1}, //
        {"", "star", true, 1},     // nothing else is a segment
        {"ALL", "star", true, 1},  //
        {"all", "all", false, 2},  //
    };
    for (const auto &step : steps) {
        data.setSelectedFilter(QString::fromUtf8(step.chosen));
        EXPECT_EQ(data.selectedFilter(), QString::fromUtf8(step.selected)) << step.chosen;
        EXPECT_EQ(data.favouritesOnly(), step.favouritesOnly) << step.chosen;
        EXPECT_EQ(changes.size(), step.changes) << step.chosen;
    }
}

// The detail column holds one view per selection of an address; adding the shown link again makes a new
// view (which reads the article again), selecting it again from the list keeps the view it has.
TEST(AppData, AReAddedArticleGetsANewDetailViewASecondSelectionDoesNot)
{
    AppData data(nullptr);
    // Five emissions are expected by the end: the first selection, the two re-adds, the switch to
    // the second address and the clear. The repeated selection from the list adds none.
    QSignalSpy views(&data, &AppData::detailViewsChanged);
    EXPECT_TRUE(data.detailViews().isEmpty());
    const QString a = QStringLiteral("https://example.com/a");
    Article stored = Article::placeholder(a);
    stored.title = QStringLiteral("Stored");

    data.setSelection(Panel::article(stored));
    ASSERT_EQ(data.detailViews().size(), 1);
    const QVariantMap first = data.detailViews().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("url")).toString(), a);

    Article retitled = stored;
    retitled.title = QStringLiteral("Retitled");
    data.setSelection(Panel::article(retitled)); // the same address picked from the list again
    // The whole view map is compared, so even with a new title, the same address picked from the
    // list leaves the earlier view exactly as it was.
    EXPECT_EQ(data.detailViews().first().toMap(), first);

    data.selectAddedArticle(Article::placeholder(a));
    const QVariantMap readAgain = data.detailViews().first().toMap();
    // The url is unchanged, yet the map differs, so something besides the url tells one view of an
    // address from the next.
    EXPECT_NE(readAgain, first);
    EXPECT_EQ(readAgain.value(QStringLiteral("url")).toString(), a);
    data.selectAddedArticle(Article::placeholder(a)); // the same placeholder added once more
    // Adding an identical placeholder once more still gives a new view, so views are not matched
    // by article contents, and the selected address stays the same.
    EXPECT_NE(data.detailViews().first().toMap(), readAgain);
    EXPECT_EQ(data.selectedArticleUrl(), a);

    data.setSelection(Panel::article(Article::placeholder(QStringLiteral("https://example.com/b"))));
    EXPECT_EQ(data.detailViews().first().toMap().value(QStringLiteral("url")).toString(),
              QStringLiteral("https://example.com/b"));
    data.clearSelection();
    EXPECT_TRUE(data.detailViews().isEmpty());
    // The clear counts as the fifth change, even though it only empties the list.
    EXPECT_EQ(views.size(), 5);
}

TEST(AppData, AlertIsShownUntilDismissed)
{
    AppData data(nullptr);
    QSignalSpy changes(&data, &AppData::alertInfoChanged);
    const AlertInfo noLink{AlertType::noLinkAlert, QStringLiteral("Nothing to add"),
                           QStringLiteral("No link was found in the clipboard.")};
    data.setAlertInfo(noLink);
    ASSERT_TRUE(data.hasAlert());
    // alertInfoOrEmpty exposes the stored alert's fields while one is set.
    EXPECT_EQ(data.alertInfoOrEmpty().title, QStringLiteral("Nothing to add"));
    // The same alert again is the same presentation, not a new one.
    data.setAlertInfo(noLink);
    EXPECT_EQ(changes.size(), 1);

    // Dismissing is the second and last change, and hasAlert turns false.
    data.dismissAlert();
    EXPECT_FALSE(data.hasAlert());
    EXPECT_EQ(changes.size(), 2);
}

TEST(ColorScheme, FollowsTheWindowColourOfThePalette)
{
    // Each palette is generated from a single grey: a near-white one must read as light and a
    // near-black one as dark. The welcome background is plain black for dark and plain white for
    // light.
    EXPECT_FALSE(ColorScheme::isDarkPalette(QPalette(QColor(0xef, 0xef, 0xef))));
    EXPECT_TRUE(ColorScheme::isDarkPalette(QPalette(QColor(0x2a, 0x2a, 0x2a))));
    EXPECT_EQ(ColorScheme::welcomeBackgroundFor(true), QColor(Qt::black));
    EXPECT_EQ(ColorScheme::welcomeBackgroundFor(false), QColor(Qt::white));
}

TEST(ColorScheme, SwitchesAtOnceWhenTheSystemPaletteChanges)
{
    // Saved so that the global application palette can be restored at the end.
    const QPalette original = QGuiApplication::palette();
    ColorScheme scheme;
    QGuiApplication::setPalette(QPalette(QColor(0xf0, 0xf0, 0xf0)));
    // Checked before the spy is made, so the change counted next is a real switch from light to
    // dark.
    ASSERT_FALSE(scheme.isDark());

    QSignalSpy changes(&scheme, &ColorScheme::changed);
    QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    // Checked at once, without running the event loop, so the scheme must react within setPalette
    // itself. One palette change gives exactly one signal.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(scheme.welcomeBackground(), QColor(Qt::black));

    QGuiApplication::setPalette(QPalette(QColor(0xf0, 0xf0, 0xf0)));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(scheme.welcomeBackground(), QColor(Qt::white));
    QGuiApplication::setPalette(original);
}

// Returns true as soon as any pixel has a non-zero alpha. An empty or fully transparent pixmap
// gives false. The pixmap is converted once to a QImage so that its pixels can be read.
bool hasVisiblePixels(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

TEST(IconTable, EverySymbolDrawsFromTheInstalledTheme)
{
    // Set up before any icon lookup, since the theme checks and renders below depend on it.
    platform::useIconThemeFallback();
    for (const platform::SymbolIcon &entry : platform::symbolIcons()) {
        const QString symbol = QString::fromLatin1(entry.symbol);
        // An empty themeName marks an entry with no theme icon, so only named entries are checked
        // against the theme. Every entry must still render.
        if (entry.themeName[0] != '\0') {
            EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(entry.themeName))) << entry.themeName;
        }
        // Every symbol is rendered at 32×32 in blue and must come back at that size with at least
        // one visible pixel.
        const QPixmap pixmap = SymbolImageProvider::render(symbol, QSize(32, 32), QColor(Qt::blue));
        EXPECT_EQ(pixmap.size(), QSize(32, 32)) << entry.symbol;
        EXPECT_TRUE(hasVisiblePixels(pixmap)) << entry.symbol;
    }
}

TEST(IconTable, SymbolsOfTheViewsAreInTheTable)
{
    for (const char *symbol : {"plus", "star", "star.fill", "book", "folder", "tag", "globe",
                               "arrow.clockwise", "xmark", "square.and.arrow.up", "questionmark.circle",
                               "sidebar.right", "1.circle.fill", "2.circle.fill", "3.circle.fill"}) {
        EXPECT_TRUE(platform::symbolIcon(QString::fromLatin1(symbol)).has_value()) << symbol;
    }
    // A name missing from the table gives an empty optional rather than a default icon.
    EXPECT_FALSE(platform::symbolIcon(u"no.such.symbol").has_value());
}

TEST(SymbolImageProvider, ReadsTheTintFromTheAddress)
{
    SymbolImageProvider provider;
    QSize size;
    const QImage badge =
        provider.requestPixmap(QStringLiteral("1.circle.fill?color=ff0000"), &size, QSize(40, 40)).toImage();
    // The size it reports is the requested 40×40.
    EXPECT_EQ(size, QSize(40, 40));
    // The disc's edge is in the given colour; the digit in the middle is cut out.
    EXPECT_EQ(QColor(badge.pixel(20, 4)).red(), 255);
    // An unknown symbol yields a null pixmap, even when no size is requested.
    EXPECT_TRUE(provider.requestPixmap(QStringLiteral("unknown"), &size, QSize()).isNull());
}

// How many of a symbol's drawn pixels are in the colour, and how many are not. Pixels are compared as
// stored, premultiplied by their opacity, so a faint pixel is not judged by a rounded colour.
std::pair<int, int> pixelsInColour(const QPixmap &pixmap, const QColor &colour)
{
    int matching = 0;
    int others = 0;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha == 0) {
                continue;
            }
            const auto near = [alpha](int stored, int channel) {
                // The colour's channel is scaled by the pixel's alpha to compare with the
                // premultiplied value, with a tolerance of 2 for rounding. For example, alpha 128
                // and red 255 expect a stored red within 2 of 128 (255*128/255).
                return std::abs(stored - channel * alpha / 255) <= 2;
            };
            const bool same = near(qRed(pixel), colour.red()) && near(qGreen(pixel), colour.green()) &&
                              near(qBlue(pixel), colour.blue());
            // Every visible pixel lands in exactly one of the two counts, so `others` being zero
            // means no off-colour pixel at all.
            ++(same ? matching : others);
        }
    }
    return {matching, others};
}

// Symbols without a colour of their own take the palette's text colour, in a light and a dark palette
// alike; the dark palette is the one the program takes when asked for a dark scheme.
TEST(SymbolImageProvider, DrawsSymbolsInThePalettesTextColour)
{
    platform::useIconThemeFallback();
    const QPalette original = QGuiApplication::palette();
    const QPalette dark = ColorScheme::darkPalette();
    EXPECT_TRUE(ColorScheme::isDarkPalette(dark));
    // A light grey palette and the program's dark palette. The application palette is switched to
    // each one in turn, because symbols rendered without a colour of their own take their colour
    // from it.
    for (const QPalette &palette : {QPalette(QColor(0xef, 0xef, 0xef)), dark}) {
        QGuiApplication::setPalette(palette);
        const QColor text = palette.color(QPalette::WindowText);
        for (const char *symbol : {"plus", "chevron.right", "folder", "tag", "star", "star.fill", "trash"}) {
            const auto [matching, others] = pixelsInColour(
                SymbolImageProvider::render(QString::fromLatin1(symbol), QSize(32, 32), QColor()), text);
            EXPECT_GT(matching, 0) << symbol << " in " << text.name().toStdString();
            EXPECT_EQ(others, 0) << symbol << " in " << text.name().toStdString();
        }
        // The address a view builds from its palette draws the same colour.
        SymbolImageProvider provider;
        const auto [matching, others] = pixelsInColour(
            provider.requestPixmap(
                Symbols::url(QStringLiteral("plus"), text).mid(QStringLiteral("image://symbol/").size()),
                nullptr, QSize(24, 24)),
            text);
        EXPECT_GT(matching, 0);
        EXPECT_EQ(others, 0);
    }
    // Restored before the last check, so later tests see the original application palette.
    QGuiApplication::setPalette(original);
    // The dark palette's text must have a lightness of at least 0.8 to read on its dark window.
    EXPECT_GE(ColorScheme::darkPalette().color(QPalette::WindowText).lightnessF(), 0.8);
}

TEST(Symbols, AddressesCarryTheColourWithoutItsHash)
{
    // The colour is written as lowercase hex with no hash. An invalid colour leaves out the query
    // entirely.
    EXPECT_EQ(Symbols::url(QStringLiteral("plus"), QColor(0x0a, 0x84, 0xff)),
              u"image://symbol/plus?color=0a84ff"_qs);
    EXPECT_EQ(Symbols::url(QStringLiteral("plus"), QColor()), u"image://symbol/plus"_qs);
}

} // namespace

namespace {

TEST(AboutInfo, SaysTheVersionTheLicenceAndWhereEachThingLives)
{
    QString library = QStringLiteral("/home/reader/.local/share/Brevora/db.sqlite3");
    // The library path is given as a lambda capturing `library` by reference, so changing the
    // variable later changes what AboutInfo reports.
    const AboutInfo about(
        QStringLiteral("1.4.2"), [&] { return library; },
        QStringLiteral("/home/reader/.config/Brevora/Brevora.conf"),
        QStringLiteral("/home/reader/.cache/Brevora"));
    EXPECT_EQ(about.versionText(), QStringLiteral("Version 1.4.2"));
    EXPECT_TRUE(AboutInfo::licenceText().startsWith(QStringLiteral("Licence: ")));
    const auto places = about.placeList();
    // Five places, in a fixed order: library, settings, service key, site icons, log.
    ASSERT_EQ(places.size(), 5U);
    // The settings line adds its section in brackets, and site icons sit in an ImageCache folder
    // under the cache path. The key and log lines are fixed texts that do not use the arguments.
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Library"), QStringLiteral("/home/reader/.local/share/Brevora/db.sqlite3")},
        {QStringLiteral("Settings"), QStringLiteral("/home/reader/.config/Brevora/Brevora.conf ([General])")},
        {QStringLiteral("Service key"), QStringLiteral("The desktop keyring (Secret Service), service "
                                                       "org.brevora.Brevora, account openai_apikey")},
        {QStringLiteral("Site icons"), QStringLiteral("/home/reader/.cache/Brevora/ImageCache")},
        {QStringLiteral("Log"),
         QStringLiteral("The platform log (journald), categories org.brevora.Brevora.*")},
    };
    for (size_t at = 0; at < expected.size(); ++at) {
        EXPECT_EQ(places[at].what, expected[at].first);
        EXPECT_EQ(places[at].where, expected[at].second);
    }
    // The library follows the sync folder: it is read again each time; a library that could not be opened
    // says so.
    library = QStringLiteral("/sync/org.brevora.Brevora/Documents/db.sqlite3");
    EXPECT_EQ(about.placeList().front().where, library);
    // An empty library path makes the first line report that the file could not be opened.
    library.clear();
    EXPECT_EQ(about.placeList().front().where,
              QStringLiteral("Not open: the library file could not be opened."));
    // places() offers the same list as QVariant maps, with a "what" entry for each place.
    EXPECT_EQ(about.places().value(1).toMap().value(QStringLiteral("what")).toString(),
              QStringLiteral("Settings"));
}

} // namespace
