#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"

#include <QRect>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Settings");

QRegularExpression line(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// A first start has no stored key, so the settings window opens over the main window; the tests that
// drive the main window put it away first.
std::optional<QString> startAndCloseSettings(AppUnderTest &app)
{
    if (!app.start()) {
        return std::nullopt;
    }
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    if (!main || !settings || !AppUnderTest::closeWindow(*settings) ||
        !AppUnderTest::waitForNoWindow(settingsTitle)) {
        return std::nullopt;
    }
    return main;
}

TEST(MainWindow, FirstStartShowsTheWindowWithSettingsAndClosingItQuits)
{
    AppUnderTest app;
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    // No key in the keyring yet: the settings window comes up by itself.
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::closeWindow(*settings));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle));
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("main-window.png"), *main));

    // Closing the settings window only hid it; the program runs until the main window closes.
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();

    // The settings window's frame was kept for the next start.
    QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
    EXPECT_EQ(preferences.value(QStringLiteral("WindowFrames/Settings")).toRect().size(), QSize(480, 600));
}

TEST(MainWindow, MenuShortcutsRunTheirCommands)
{
    AppUnderTest app;
    const auto main = startAndCloseSettings(app);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::focus(*main));

    // Ctrl+, twice: one settings window, shown again.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(AppUnderTest::waitForWindow(settingsTitle));
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma")));
    QTest::qWait(500);
    EXPECT_EQ(AppUnderTest::visibleWindows(settingsTitle).size(), 1);
    ASSERT_TRUE(AppUnderTest::closeWindow(AppUnderTest::visibleWindows(settingsTitle).value(0)));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle));

    // Ctrl+D with no link on the clipboard: the alert; once dismissed, the next one comes up again.
    ASSERT_TRUE(AppUnderTest::setClipboard(QStringLiteral("no link here")));
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
    const QRegularExpression alertShown(QStringLiteral("Alert: Nothing to add"));
    ASSERT_TRUE(app.waitForOutput(alertShown)) << app.output().toStdString();
    QTest::qWait(300);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    QTest::qWait(300);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.output().count(alertShown) == 2; }, 10000))
        << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(300);

    // Font size: 16 -> 17 -> 18 -> 17, kept in the preferences.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+plus")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+plus")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+minus")));
    QTest::qWait(300);
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    ASSERT_EQ(app.waitForExit(), 0);
    QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(preferences.value(QStringLiteral("fontSize")).toDouble(), 17.0);
}

TEST(MainWindow, HotKeyAddsFromAnotherProgramWithoutRaisingTheWindow)
{
    AppUnderTest app;
    ASSERT_TRUE(startAndCloseSettings(app)) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Global hot key registered"))))
        << app.output().toStdString();

    AppUnderTest::OtherWindow other(QStringLiteral("Another program"));
    ASSERT_FALSE(other.id().isEmpty());
    ASSERT_TRUE(AppUnderTest::focus(other.id()));
    ASSERT_TRUE(AppUnderTest::setClipboard(QStringLiteral("just some words, no link")));

    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+super+d")));
    EXPECT_TRUE(app.waitForOutput(line(QStringLiteral("Alert: Nothing to add"))))
        << app.output().toStdString();
    // The alert waits in the main window; the other program keeps the focus.
    EXPECT_EQ(AppUnderTest::focusedWindow(), other.id());
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("nothing-to-add.png"),
                                         AppUnderTest::visibleWindows(mainTitle).value(0)));
    ASSERT_TRUE(AppUnderTest::focus(AppUnderTest::visibleWindows(mainTitle).value(0)));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));

    // With a link on the clipboard: the article is stored under its final address and selected.
    brevora::test::LocalHttpServer server;
    server.route(QStringLiteral("/short"),
                 brevora::test::HttpResponse::redirect(server.url(QStringLiteral("/story")).toEncoded()));
    server.route(QStringLiteral("/story"), brevora::test::HttpResponse::html("<p>story</p>"));
    const QString finalUrl = server.url(QStringLiteral("/story")).toString();
    ASSERT_TRUE(AppUnderTest::focus(other.id()));
    ASSERT_TRUE(AppUnderTest::setClipboard(server.url(QStringLiteral("/short")).toString()));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+super+d")));
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Selected article: ") + finalUrl)))
        << app.output().toStdString();
    EXPECT_EQ(AppUnderTest::focusedWindow(), other.id());
    const auto rows = brevora::test::runTool(QStringLiteral("sqlite3"),
                                             {app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"),
                                              QStringLiteral("SELECT url FROM articles")});
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->trimmed(), finalUrl);
    QTest::qWait(1500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("article-selected.png"),
                                         AppUnderTest::visibleWindows(mainTitle).value(0)));

    // The toolbar's "+" button (right end of the 260-point sidebar column) runs the same flow.
    ASSERT_TRUE(AppUnderTest::setClipboard(QStringLiteral("still no link")));
    ASSERT_TRUE(brevora::test::runTool(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                    AppUnderTest::visibleWindows(mainTitle).value(0), QStringLiteral("239"),
                                    QStringLiteral("39"), QStringLiteral("click"), QStringLiteral("1")}));
    const QRegularExpression alertShown(QStringLiteral("Alert: Nothing to add"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.output().count(alertShown) == 2; }, 10000))
        << app.output().toStdString();
}

} // namespace
