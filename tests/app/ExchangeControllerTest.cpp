/*
 * Checks the controller that imports files into an ArticleCache and exports from it, and the
 * static rule that turns a save dialog's name filter into an export format and path. Each fixture
 * test guards its own thread in SetUp and releases it in TearDown, with the store in a temporary
 * folder and the controller bound to that store. A test drives runImport or runExport to
 * completion with QCoro::waitFor. It then reads busy, failed, status and skipped, and counts the
 * emitted signals with QSignalSpy.
 */
#include "ui/shell/ExchangeController.h"
#include "library/ArticleCache.h"
#include "library/SqliteThreadCheck.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <QCoro/QCoroTask>

using namespace brevora;

namespace {

// BREVORA_SOURCE_DIR is pasted in at compile time, so the fixtures are read from the source tree
// and nothing is copied.
const QString exchangeData = QStringLiteral(BREVORA_SOURCE_DIR "/tests/exchange/data");

// The controller's work runs while the test's thread is guarded as the window's GUI thread is: a library call
// on it would end the test.
class ExchangeControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { SqliteThreadCheck::guardCurrentThread(); }
    void TearDown() override { SqliteThreadCheck::releaseGuard(); }

    // The order of these members matters: store needs folder's path and controller holds store, so
    // they are built top-down and destroyed in reverse, with the controller going first.
    QTemporaryDir folder;
    ArticleCache store{folder.path(), nullptr};
    ExchangeController controller{store};
};

// The table shows the rule. A name without the format's extension gets it ("library" becomes
// "library.json"), and a different-case match is kept (".JSON"). ".htm" is not taken as HTML, so
// ".html" is appended. Markdown (filter 1) leaves the name as typed. Filter -1 falls back to JSON.
TEST(ExchangeControllerRules, TheChosenNameFilterGivesTheFormatAndItsExtension)
{
    // The cases index filters 0 to 3, so adding or reordering a filter fails here first rather
    // than in a mismatched case.
    ASSERT_EQ(ExchangeController::exportNameFilters().size(), 4);
    const struct
    {
        QString path;
        int filter;
        ExportFormat format;
        QString target;
    } cases[] = {
        {QStringLiteral("/home/me/library"), 0, ExportFormat::json, QStringLiteral("/home/me/library.json")},
        {QStringLiteral("/home/me/library.JSON"), 0, ExportFormat::json,
         QStringLiteral("/home/me/library.JSON")},
        {QStringLiteral("/home/me/notes"), 1, ExportFormat::markdown, QStringLiteral("/home/me/notes")},
        {QStringLiteral("/home/me/marks.htm"), 2, ExportFormat::html,
         QStringLiteral("/home/me/marks.htm.html")},
        {QStringLiteral("/home/me/sheet.csv"), 3, ExportFormat::csv, QStringLiteral("/home/me/sheet.csv")},
        // No filter chosen: Brevora's own file.
        {QStringLiteral("/home/me/library"), -1, ExportFormat::json, QStringLiteral("/home/me/library.json")},
    };
    for (const auto &c : cases) {
        // Labels any failure below with the input path of the case that failed.
        SCOPED_TRACE(c.path.toStdString());
        const ExchangeController::ExportTarget target = ExchangeController::exportTarget(c.path, c.filter);
        EXPECT_EQ(target.format, c.format);
        EXPECT_EQ(target.path, c.target);
    }
}

// Importing the same file twice shows how duplicates are counted. The 7 addresses come back as
// "already present", the 6 bad lines are skipped again, and the imported signal carries only the
// number added: 7, then 0.
TEST_F(ExchangeControllerTest, AnImportSaysWhatItAddedAndSkippedAndTellsHowManyWait)
{
    QSignalSpy imported(&controller, &ExchangeController::imported);
    QSignalSpy changed(&controller, &ExchangeController::changed);
    // waitFor runs an event loop until the coroutine finishes, so the state read next is final.
    QCoro::waitFor(controller.runImport(exchangeData + QStringLiteral("/bookmarks.html")));
    ASSERT_FALSE(controller.busy());
    EXPECT_FALSE(controller.failed());
    EXPECT_EQ(controller.status(),
              QStringLiteral("Imported bookmarks.html: 7 added, 0 already present, 6 skipped"));
    EXPECT_EQ(controller.skipped().size(), 6);
    EXPECT_EQ(controller.skipped().first(),
              QStringLiteral("line 22: not an http or https address: \"javascript:alert(1)\""));
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported.first().first().toInt(), 7);
    // Busy while it ran, then done.
    EXPECT_EQ(changed.size(), 2);

    // A second run of the same file, with nothing new to add.
    QCoro::waitFor(controller.runImport(exchangeData + QStringLiteral("/bookmarks.html")));
    EXPECT_EQ(controller.status(),
              QStringLiteral("Imported bookmarks.html: 0 added, 7 already present, 6 skipped"));
    EXPECT_EQ(imported.last().first().toInt(), 0);
}

// A failed import names the file and emits no imported signal. A failed export leaves no partial
// file behind.
TEST_F(ExchangeControllerTest, FailuresSayWhatFailedAndWhy)
{
    QSignalSpy imported(&controller, &ExchangeController::imported);
    QCoro::waitFor(controller.runImport(exchangeData + QStringLiteral("/library-truncated.json")));
    EXPECT_TRUE(controller.failed());
    EXPECT_TRUE(controller.status().startsWith(QStringLiteral("The import failed: library-truncated.json")))
        << controller.status().toStdString();
    EXPECT_TRUE(imported.isEmpty());

    // The "missing" subfolder is never created, so the write cannot succeed.
    QCoro::waitFor(
        controller.runExport({ExportFormat::csv, folder.filePath(QStringLiteral("missing/out.csv"))}));
    EXPECT_TRUE(controller.failed());
    EXPECT_TRUE(controller.status().startsWith(QStringLiteral("The export failed: ")))
        << controller.status().toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing/out.csv"))));
}

// Markdown treats the chosen name as a folder: the number of files in it must equal the count the
// exported signal reports, and the status names only the last path part.
TEST_F(ExchangeControllerTest, AnExportWritesTheChosenFormat)
{
    QCoro::waitFor(controller.runImport(exchangeData + QStringLiteral("/library.json")));
    QSignalSpy exported(&controller, &ExchangeController::exported);
    const QString notes = folder.filePath(QStringLiteral("notes"));
    // Filter 1 is Markdown, the same as in the rules table above.
    QCoro::waitFor(controller.runExport(ExchangeController::exportTarget(notes, 1)));
    EXPECT_FALSE(controller.failed()) << controller.status().toStdString();
    ASSERT_EQ(exported.size(), 1);
    const int written = exported.first().first().toInt();
    EXPECT_GT(written, 0);
    EXPECT_EQ(controller.status(), QStringLiteral("Exported %1 articles to notes").arg(written));
    EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), written);
}

} // namespace
