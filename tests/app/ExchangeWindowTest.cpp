/*
 * Drives the real program end to end under X. It starts AppUnderTest, closes the Settings window
 * it opens at start, then clicks at fixed pixel positions with xdotool and presses keys. It judges
 * each step by waiting for a matching line in the program's output. The import must come first,
 * because both later exports expect its 7 articles. Screenshots are taken along the way; a
 * screenshot failure counts against the test but does not stop it.
 */
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using brevora::test::AppUnderTest;
using brevora::test::runTool;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
const QString exchangeData = QStringLiteral(BREVORA_SOURCE_DIR "/tests/exchange/data");

// The status texts contain dots and parentheses, so they are escaped to match literally; with no
// anchors they may appear anywhere in the output.
QRegularExpression line(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// Returns the main window's id, or nullopt if the program does not start or a "Settings" window
// does not appear and then close.
std::optional<QString> startAndCloseSettings(AppUnderTest &app)
{
    if (!app.start()) {
        return std::nullopt;
    }
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    const auto settings = AppUnderTest::waitForWindow(QStringLiteral("Settings"));
    if (!main || !settings || !AppUnderTest::closeWindow(*settings) ||
        !AppUnderTest::waitForNoWindow(QStringLiteral("Settings"))) {
        return std::nullopt;
    }
    return main;
}

// Moves the pointer relative to the given window and presses button 1; true only when the tool
// produced a result.
bool click(const QString &window, int x, int y)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

TEST(ExchangeWindow, ImportAndExportThroughTheFileMenu)
{
    AppUnderTest app;
    const auto main = startAndCloseSettings(app);
    ASSERT_TRUE(main) << app.output().toStdString();
    // The import dialog opens on the home folder, so the fixture is copied there first.
    ASSERT_TRUE(QFile::copy(exchangeData + QStringLiteral("/bookmarks.html"),
                            app.home() + QStringLiteral("/bookmarks.html")));
    ASSERT_TRUE(AppUnderTest::focus(*main));
    // The fixed waits give menus and dialogs time to open; the pixel positions assume the default
    // layout.
    QTest::qWait(500);

    // File, then "Import…"; the dialog opens on the home folder, where the file is the only one.
    ASSERT_TRUE(click(*main, 75, 12));
    QTest::qWait(700);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("exchange-file-menu.png"), *main));
    ASSERT_TRUE(click(*main, 91, 94));
    QTest::qWait(1000);
    // With one file in the folder, a single Down selects it before Return accepts.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Down")));
    QTest::qWait(300);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("exchange-import-dialog.png"), *main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(app.waitForOutput(
        line(QStringLiteral("Imported bookmarks.html: 7 added, 0 already present, 6 skipped"))))
        << app.output().toStdString();
    // It asks whether to read what it added; Escape leaves that for later, and the queue stays paused.
    EXPECT_TRUE(
        app.waitForOutput(line(QStringLiteral("Reading queue: asks: Read and summarize 7 articles now?"))))
        << app.output().toStdString();
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("exchange-import-done.png"), *main));
    // Escape declines the offer to read now; the test expects the queue to report paused.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    EXPECT_TRUE(app.waitForOutput(line(QStringLiteral("Reading queue: paused"))))
        << app.output().toStdString();
    QTest::qWait(500);

    // Ctrl+Shift+E, "Export…": Brevora's own file unless another name filter is chosen; the name gets its
    // format's extension.
    const auto exportAs = [&](int filterSteps) {
        // The export dialog opens with its first name filter, Brevora's JSON file.
        ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+shift+e")));
        QTest::qWait(1000);
        // With zero steps the filter is left alone. Otherwise the control at this position is
        // clicked and Down is pressed once per step.
        if (filterSteps > 0) {
            ASSERT_TRUE(click(*main, 545, 575));
            QTest::qWait(500);
            for (int i = 0; i < filterSteps; ++i) {
                ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Down")));
            }
            ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
            QTest::qWait(300);
        }
        EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("exchange-export-dialog-%1.png").arg(filterSteps),
                                             *main));
        // The click at this position must start the export, since each call is followed by a wait
        // for "Exported …".
        ASSERT_TRUE(click(*main, 761, 575));
    };
    // No filter change: the default name "Brevora export" gets ".json".
    exportAs(0);
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Exported 7 articles to Brevora export.json"))))
        << app.output().toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("exchange-export-done.png"), *main));
    QFile json(app.home() + QStringLiteral("/Brevora export.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray exported = json.readAll();
    // Checks the file's opening fields, and below that one "url" key per imported article.
    EXPECT_TRUE(exported.startsWith(R"({"format":"brevora-library","version":1,"articles":[)"));
    EXPECT_EQ(exported.count("\"url\":"), 7);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    QTest::qWait(500);

    // Three Down presses move from the first filter to the fourth, which must be CSV, as filter
    // index 3 is in the controller's rules.
    exportAs(3);
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Exported 7 articles to Brevora export.csv"))))
        << app.output().toStdString();
    QFile csv(app.home() + QStringLiteral("/Brevora export.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The header ends with CRLF, so the exact bytes are compared.
    EXPECT_TRUE(csv.readAll().startsWith("url,title,category,tags,added,favourite,summary\r\n"));
}

} // namespace
