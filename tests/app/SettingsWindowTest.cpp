/*
 * Checks the settings window controller inside the test process, without starting the program.
 * Each test builds a QML engine, a Settings on a temporary XDG folder and a key manager, and hands
 * them to the controller before opening the window. The tests cover four things: closing hides the
 * one window instead of building another, the frame is saved under its name and read back by a new
 * controller on the same file, the Start at login check box writes and removes an autostart entry
 * when pressed through accessibility, and the window's first size and centring.
 */
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "tests/support/TempXdg.h"
#include "ui/shell/SettingsWindowController.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// The plugins are imported so the engine can resolve the window's QML modules.
Q_IMPORT_QML_PLUGIN(Brevora_AppPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_CommonPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_ReadingPlugin)

using namespace brevora;

namespace {

TEST(SettingsWindow, OneWindowShownAgainWithItsState)
{
    test::TempXdg xdg;
    QQmlEngine engine;
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    SettingsWindowController controller(engine, xdg.settingsFile(), settings, keys);

    controller.openSettingsWindow();
    QQuickWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Settings"));
    EXPECT_EQ(window->size(), QSize(480, 600));
    // A property set here survives hiding and showing only if the same object comes back.
    window->setProperty("marker", 42);

    // Closing only hides it; the next opening shows the same window.
    window->close();
    EXPECT_FALSE(window->isVisible());
    controller.openSettingsWindow();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->property("marker").toInt(), 42);
}

TEST(SettingsWindow, FrameIsSavedAndRestoredUnderItsName)
{
    test::TempXdg xdg;
    const QRect moved(40, 30, 520, 640);
    {
        QQmlEngine engine;
        Settings settings(xdg.settingsFile());
        APIKeyManager keys;
        SettingsWindowController controller(engine, xdg.settingsFile(), settings, keys);
        controller.openSettingsWindow();
        controller.window()->setGeometry(moved);
        // Events run so the new geometry reaches the window before it is closed.
        QCoreApplication::processEvents();
        controller.window()->close();
        EXPECT_EQ(controller.savedFrame(QStringLiteral("Settings")), moved);
    }
    // A new engine and controller over the same settings file, so the frame must come from what
    // was saved.
    QQmlEngine engine;
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    SettingsWindowController controller(engine, xdg.settingsFile(), settings, keys);
    EXPECT_EQ(controller.savedFrame(QStringLiteral("Settings")), moved);
    controller.openSettingsWindow();
    EXPECT_EQ(controller.window()->geometry(), moved);
}

// The check box, as a screen reader finds and presses it: its name, and a press writes the autostart entry
// and a second removes it.
TEST(SettingsWindow, StartAtLoginCheckBoxWritesAndRemovesTheAutostartEntry)
{
    test::TempXdg xdg;
    QQmlEngine engine;
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    SettingsWindowController controller(engine, xdg.settingsFile(), settings, keys);
    controller.openSettingsWindow();
    QQuickWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    auto *checkBox = window->findChild<QQuickItem *>(QStringLiteral("startAtLoginCheckBox"));
    ASSERT_NE(checkBox, nullptr);
    // Found and pressed as a screen reader would, through its accessible interface.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(checkBox);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Start at login"));
    EXPECT_FALSE(checkBox->property("checked").toBool());
    // The entry lives in the autostart folder under the temporary config home.
    const QString entry = xdg.configHome() + QStringLiteral("/autostart/org.brevora.Brevora.desktop");

    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Up to 2 s for the entry to be written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(entry); }, 2000));
    EXPECT_TRUE(settings.startAtLogin());
    EXPECT_TRUE(checkBox->property("checked").toBool());

    // A second toggle must remove the entry and clear both the setting and the check box.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(entry); }, 2000));
    EXPECT_FALSE(settings.startAtLogin());
    EXPECT_FALSE(checkBox->property("checked").toBool());
}

TEST(SettingsWindow, FirstOpeningIsCentredAtTheDefaultSize)
{
    test::TempXdg xdg;
    QQmlEngine engine;
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    SettingsWindowController controller(engine, xdg.settingsFile(), settings, keys);
    controller.openSettingsWindow();
    const QRect screen = controller.window()->screen()->availableGeometry();
    EXPECT_EQ(controller.window()->size(), QSize(480, 600));
    // One point of slack, because halving an odd difference in width can round either way.
    EXPECT_LE(std::abs(controller.window()->geometry().center().x() - screen.center().x()), 1);
}

} // namespace
