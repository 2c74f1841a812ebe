/*
 * Tests where the main window opens and when the sidebar folds. WindowPlacement::fit is checked
 * against a table of stored areas, screen areas and frame margins, always requiring that the
 * framed result lies inside the available area. Another test stores a window's geometry in the
 * same INI file as Settings and reads it back. SidebarFold is driven through widths, toggles and
 * reveals.
 */
#include "settings/Settings.h"
#include "tests/support/TempXdg.h"
#include "ui/common/SidebarFold.h"
#include "ui/shell/WindowPlacement.h"

#include <QSettings>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

TEST(WindowPlacement, TheWindowFitsTheScreenItOpensOnFrameIncluded)
{
    // The available area works out to 1280x688.
    const QRect laptop(0, 0, 1280, 720 - 32); // a panel takes the top of a 1280x720 screen
    const QRect rightScreen(1920, 0, 1600, 1000);
    const QMargins frame(1, 30, 1, 1);
    struct Case
    {
        const char *what;
        std::optional<QRect> stored;
        QRect available;
        QMargins frame;
        QRect placed;
    };
    // Worked example, "partly off": the right edge with frame is 900+800+1 = 1701 > 1280, so x =
    // 1280-1-800 = 479. The bottom is 400+500+1 = 901 > 688, so y = 688-1-500 = 187. On first
    // start at 1280x720, the height is 688-30-1 = 657, x is centred as (1280-1200)/2 = 40, and y =
    // 30 leaves room for the title frame.
    const Case cases[] = {
        {"first start on a large screen: the default size, centred", std::nullopt, QRect(0, 0, 1600, 1000),
         QMargins(), QRect(200, 100, 1200, 800)},
        {"first start on 1280x720: no larger than the room left", std::nullopt, laptop, frame,
         QRect(40, 30, 1200, 657)},
        {"the stored place where it fits", QRect(100, 80, 900, 500), laptop, frame, QRect(100, 80, 900, 500)},
        {"stored on a larger screen: shrunk and moved inside", QRect(300, 200, 1500, 900), laptop, frame,
         QRect(1, 30, 1278, 657)},
        {"partly off the right and bottom: moved back", QRect(900, 400, 800, 500), laptop, frame,
         QRect(479, 187, 800, 500)},
        {"off the left and top: moved back", QRect(-400, -50, 800, 500), laptop, frame,
         QRect(1, 30, 800, 500)},
        {"on a screen to the right", QRect(2000, 100, 800, 600), rightScreen, QMargins(),
         QRect(2000, 100, 800, 600)},
        {"an invalid stored area counts as none", QRect(10, 10, -5, 0), QRect(0, 0, 1600, 1000), QMargins(),
         QRect(200, 100, 1200, 800)},
    };
    for (const Case &c : cases) {
        const QRect placed = WindowPlacement::fit(c.stored, c.available, c.frame);
        EXPECT_EQ(placed, c.placed) << c.what;
        // The framed window must always fit inside the available area, whichever case produced it.
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame))) << c.what;
    }
}

TEST(WindowPlacement, ThePlaceIsKeptInThePreferencesBesideTheSettings)
{
    test::TempXdg xdg;
    Settings settings(xdg.settingsFile());
    // A font size is set first so the test can show remember() leaves the other keys in the shared
    // file alone.
    settings.setFontSize(21);
    WindowPlacement placement(xdg.settingsFile());
    EXPECT_EQ(placement.stored(), std::nullopt);

    QWindow window;
    window.setGeometry(120, 90, 700, 500);
    placement.remember(window);
    // A fresh WindowPlacement reading the same file sees the place, so remember() wrote it through
    // to disk.
    EXPECT_EQ(WindowPlacement(xdg.settingsFile()).stored(), QRect(120, 90, 700, 500));
    EXPECT_EQ(Settings(xdg.settingsFile()).fontSize(), 21) << "the other settings stay";

    // A broken value is no place at all.
    QSettings(xdg.settingsFile(), QSettings::IniFormat)
        .setValue(WindowPlacement::geometryKey, u"nonsense"_qs);
    // The existing object sees the value written behind its back, so stored() reflects the file's
    // current contents.
    EXPECT_EQ(placement.stored(), std::nullopt);
}

TEST(SidebarFold, ANarrowWindowFoldsTheSidebarUntilTheButtonShowsIt)
{
    SidebarFold fold;
    QSignalSpy changes(&fold, &SidebarFold::changed);
    fold.setWindowWidth(1280);
    EXPECT_FALSE(fold.narrow());
    EXPECT_TRUE(fold.sidebarVisible());
    fold.toggle(); // the button is not there in a wide window
    EXPECT_TRUE(fold.sidebarVisible());

    // Below the threshold the sidebar folds by itself.
    fold.setWindowWidth(760);
    EXPECT_TRUE(fold.narrow());
    EXPECT_FALSE(fold.sidebarVisible());
    fold.toggle();
    EXPECT_TRUE(fold.sidebarVisible());
    fold.setWindowWidth(780); // still narrow: stays shown
    EXPECT_TRUE(fold.sidebarVisible());
    fold.toggle();
    EXPECT_FALSE(fold.sidebarVisible());
    fold.reveal(); // the keyboard went into it
    EXPECT_TRUE(fold.sidebarVisible());
    // A second reveal changes nothing.
    fold.reveal();
    EXPECT_TRUE(fold.sidebarVisible());
    fold.toggle();

    // Widened and narrowed again: folded again.
    fold.toggle();
    // A width of exactly narrowBelow counts as wide. Crossing back below it folds the sidebar
    // again, even though a toggle had shown it.
    fold.setWindowWidth(SidebarFold::narrowBelow);
    EXPECT_TRUE(fold.sidebarVisible());
    fold.setWindowWidth(SidebarFold::narrowBelow - 1);
    EXPECT_FALSE(fold.sidebarVisible());
    // Only a lower bound on change signals is pinned.
    EXPECT_GE(changes.size(), 7);
}

} // namespace
