/*
 * Drives the real window program with its SQLite thread check switched on, using xdotool clicks
 * and keys, and judges each step by the program's output, by database rows read with the sqlite3
 * tool, or by the sync folder's change logs. Before start it seeds the library through
 * ArticleCache, stores an API key and writes the local model service's address into the
 * preferences. The steps then run in a fixed order (select, star, search, delete, add a link,
 * choose a sync folder), each waiting on an output line or a polled value before the next. The
 * program must exit with 0 and never print the fatal line.
 */
#include "library/ArticleCache.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/ArticlePages.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"
#include "tests/support/window/FocusTrail.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace brevora::test;

namespace {

// Window titles that AppUnderTest::waitForWindow looks up to get the window ids the clicks are
// sent to.
const QString mainTitle = QStringLiteral("Brevora");
const QString settingsTitle = QStringLiteral("Settings");
// The program prints this once the guard is on; the test waits for it before any click, so every
// later step runs with the check active.
const QString guardedLine = QStringLiteral("A SQLite call on the GUI thread ends the program.");
// Part of the message the guard prints when it ends the program; the output is searched for it
// before Settings closes and again after exit.
const QString fatalLine = QStringLiteral("SQLite call on the GUI thread:");

// Lines of the sidebar in window coordinates, as in the sidebar's window test, and the detail toolbar's star
// in a window 1000 points wide.
constexpr int lineX = 120;
// Example: the first article's middle is 138 + 28 / 2 + 56 / 2 = 180 and the second's is 180 + 56
// = 236.
constexpr int firstGroupY = 138;
constexpr int groupHeight = 28;
constexpr int articleHeight = 56;
constexpr int searchFieldY = 72;
constexpr int starX = 889;
constexpr int toolbarY = 40;
// The folder dialog inside the settings window at its default size: its first folder and its Open button.
constexpr int dialogFirstFolderX = 60;
constexpr int dialogFirstFolderY = 176;
constexpr int dialogOpenX = 341;
constexpr int dialogOpenY = 476;

// Success means runTool returned a value; every tool call in this test is judged that way.
bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

// Coordinates are relative to the given window; button 1 is the left button and 3 the right, used
// for the context menu.
bool clickAt(const QString &window, int x, int y, int button = 1)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QString::number(button)});
}

// Reads the program's own database under the test home. On failure it returns a marker that never
// equals "1" or a summary, so the polling loops keep waiting rather than passing. trimmed drops
// the tool's trailing newline.
QString sql(const AppUnderTest &app, const QString &statement)
{
    return runTool(QStringLiteral("sqlite3"),
                   {app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"), statement})
        .value_or(QStringLiteral("(sqlite3 failed)"))
        .trimmed();
}

// Escapes the text so that addresses with dots, slashes and colons match literally in the output.
QRegularExpression line(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// Three summarized articles in one category, two of them sharing a tag.
QStringList seedLibrary(const QString &home, const LocalHttpServer &pages)
{
    // The library is written before the program starts, so it opens an existing database at this
    // path.
    const QString documents = home + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    brevora::ArticleCache store(documents, nullptr);
    const char *const titles[] = {"Tide pools", "Comets up close", "Deep sea vents"};
    QStringList addresses;
    for (const char *title : titles) {
        // Addresses are numbered from 1 in seeding order: stories[0] is "/story/1", stories[1] is
        // "/story/2".
        const QString address = pages.url(QStringLiteral("/story/%1").arg(addresses.size() + 1)).toString();
        brevora::Article article = brevora::Article::placeholder(address);
        article.title = QString::fromUtf8(title);
        // The summary repeats the title, so the search for "comets" has summary text to match.
        article.summary = QStringLiteral("**%1**\n\nA stored summary about %1.").arg(article.title);
        article.category = QStringLiteral("Science");
        article.tags = {QStringLiteral("weekly")};
        store.saveArticle(address, article);
        addresses.append(address);
    }
    return addresses;
}

// The window program with its GUI thread guarded: selecting articles, the star, the sidebar's search,
// deleting and adding a link, and choosing a sync folder read and write the library on worker threads only. A
// SQLite call on the GUI thread would end the program with a message naming it.
TEST(GuiThreadSqliteWindow, SelectingStarringSearchingDeletingAddingAndMovingKeepSqliteOffTheGuiThread)
{
    // The staged service answers the model requests of the add-link step and records which stages
    // were asked for; the page server serves the link that is added.
    StagedModelService model;
    LocalHttpServer pages;
    pages.route(QStringLiteral("/owls"), HttpResponse::html(owlsArticlePage));
    brevora::APIKeyManager keys;
    // QCoro::waitFor blocks until the coroutine finishes, so the key is stored before the program
    // starts.
    ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-gui-thread-0123"))));

    AppUnderTest app;
    // Turns on the SQLite thread check whose lines are matched below; the logging rule lets
    // FocusTrail follow focus changes in the output.
    app.setEnvironment(QStringLiteral("BREVORA_CHECK_SQLITE_THREAD"), QStringLiteral("1"));
    app.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), FocusTrail::loggingRule);
    const FocusTrail trail(app);
    // QSettings writes its file when it goes out of scope, so the inner block ends before the
    // program can read the service address.
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
    }
    const QStringList stories = seedLibrary(app.home(), pages);

    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(line(guardedLine))) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::focus(*main));
    // The star and dialog coordinates assume this size; at another width the star would lie
    // elsewhere.
    ASSERT_TRUE(
        xdotool({QStringLiteral("windowsize"), *main, QStringLiteral("1000"), QStringLiteral("700")}));
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    // Gives the sidebar time to lay out its lines before the first click.
    QTest::qWait(1500);

    // Open "Science" and select its first two articles, one after the other.
    ASSERT_TRUE(clickAt(*main, lineX, firstGroupY)) << app.output().toStdString();
    QTest::qWait(500);
    // The group's line is 28 high and an article's 56, so this is the middle of the first article
    // under the opened group.
    const int firstArticle = firstGroupY + groupHeight / 2 + articleHeight / 2;
    ASSERT_TRUE(clickAt(*main, lineX, firstArticle)) << app.output().toStdString();
    // The selection line names the address, so this confirms which article the click reached.
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Selected article: ") + stories[0])))
        << app.output().toStdString();
    QTest::qWait(500);
    ASSERT_TRUE(clickAt(*main, lineX, firstArticle + articleHeight)) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Selected article: ") + stories[1])))
        << app.output().toStdString();
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("gui-thread-selected.png"), *main));

    // The star of the second article.
    const QString markOfSecond =
        QStringLiteral("SELECT isFavorite FROM articles WHERE url = '%1'").arg(stories[1]);
    ASSERT_TRUE(clickAt(*main, starX, toolbarY)) << app.output().toStdString();
    // Polls the database for up to 10 seconds; the row shows 1 only once the star's write has
    // reached it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql(app, markOfSecond) == u"1"; }, 10'000))
        << app.output().toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("gui-thread-starred.png"), *main));

    // The sidebar's search, over the summaries, then cleared.
    ASSERT_TRUE(clickAt(*main, lineX, searchFieldY)) << app.output().toStdString();
    // Types one key every 40 ms so the field gets each character.
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("comets")}));
    QTest::qWait(800);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("gui-thread-search.png"), *main));
    // Select all and BackSpace empty the field, so the full list returns and the article lines sit
    // again at the positions the delete step clicks.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+a"))) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("BackSpace"))) << app.output().toStdString();
    QTest::qWait(800);

    // Delete the first article from its context menu.
    ASSERT_TRUE(clickAt(*main, lineX, firstArticle, 3)) << app.output().toStdString();
    QTest::qWait(500);
    // The context menu opens at the pointer; this click lands on the entry just below and right of
    // it, and the poll below expects the first article to be marked deleted.
    ASSERT_TRUE(clickAt(*main, lineX + 30, firstArticle + 14)) << app.output().toStdString();
    // The row stays in the table with isDeleted set to 1; its address is still expected in the
    // change log later.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sql(app,
                       QStringLiteral("SELECT isDeleted FROM articles WHERE url = '%1'").arg(stories[0])) ==
                   u"1";
        },
        10'000))
        << app.output().toStdString();

    // Add a link: it is read and summarized by the local model service, every stage stored.
    const QString owls = pages.url(QStringLiteral("/owls")).toString();
    // Ctrl+D adds the link on the clipboard; the selection line confirms the new article is shown.
    ASSERT_TRUE(AppUnderTest::setClipboard(owls));
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+d"))) << app.output().toStdString();
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Selected article: ") + owls)))
        << app.output().toStdString();
    // Up to 60 seconds for the pipeline to reach the tags stage, then up to 10 for the stored
    // summary to equal the service's emphasized text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.stagesRequested().contains(Stage::tags); }, 60'000))
        << app.output().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sql(app, QStringLiteral("SELECT summary FROM articles WHERE url = '%1'").arg(owls)) ==
                   StagedModelService::emphasized;
        },
        10'000));
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("gui-thread-added.png"), *main));

    // Choose a sync folder in Settings through its folder dialog: the folder typed after Ctrl+L opens, its
    // only subfolder is picked and opened.
    const QString syncParent = app.home() + QStringLiteral("/Sync");
    ASSERT_TRUE(QDir().mkpath(syncParent + QStringLiteral("/Shared")));
    // The shared container is the picked folder plus the cache's identifier; the change logs and
    // the output line both use this path.
    const QString container = syncParent + QStringLiteral("/Shared/") + brevora::ArticleCache::identifier;
    ASSERT_TRUE(AppUnderTest::focus(*main));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+comma"))) << app.output().toStdString();
    const auto settings = AppUnderTest::waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << app.output().toStdString();
    // Presses Tab until the focus trail reaches the "Choose…" button; on failure the whole trail
    // is printed.
    ASSERT_TRUE(trail.pressUntil(QStringLiteral("Tab"), QStringLiteral("Choose…")))
        << trail.all().join(u", ").toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("space")));
    QTest::qWait(800);
    // Ctrl+L opens the dialog's location field; Return then opens the typed folder, whose only
    // entry is "Shared".
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+l")));
    QTest::qWait(300);
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), syncParent}));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    QTest::qWait(500);
    ASSERT_TRUE(clickAt(*settings, dialogFirstFolderX, dialogFirstFolderY));
    QTest::qWait(300);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("gui-thread-sync-folder.png"), *settings));
    ASSERT_TRUE(clickAt(*settings, dialogOpenX, dialogOpenY));
    // The library stays where it is; the sync folder gets this machine's change log with every article.
    const auto logged = [&] {
        QByteArray text;
        QDirIterator logs(container + QStringLiteral("/changes"), {QStringLiteral("*.jsonl")}, QDir::Files,
                          QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile file(logs.next());
            if (file.open(QIODevice::ReadOnly)) {
                text += file.readAll();
            }
        }
        return text;
    };
    // Every seeded address, the deleted one included, and the added link must appear in the logs.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QByteArray text = logged();
            return std::all_of(stories.cbegin(), stories.cend(),
                               [&](const QString &story) { return text.contains(story.toUtf8()); }) &&
                   text.contains(owls.toUtf8());
        },
        10'000))
        << app.output().toStdString();
    EXPECT_TRUE(app.waitForOutput(line(QStringLiteral("Sharing the library through ") + container)))
        << app.output().toStdString();
    // Choosing the folder must not copy the database into it; the library stays in the program's
    // data folder.
    EXPECT_FALSE(QFileInfo::exists(container + QStringLiteral("/Documents/db.sqlite3")));
    QTest::qWait(500);
    // Checked before Settings closes, so any guarded call during the folder change fails here with
    // the full output.
    ASSERT_FALSE(app.output().contains(fatalLine)) << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Escape")));
    ASSERT_TRUE(AppUnderTest::waitForNoWindow(settingsTitle)) << app.output().toStdString();

    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
    // Checked again after exit, so calls made while the program shuts down are caught too.
    EXPECT_FALSE(app.output().contains(fatalLine)) << app.output().toStdString();
}

} // namespace
