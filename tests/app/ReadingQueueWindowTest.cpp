/*
 * Starts the program with five links waiting to be read and a model service that streams each
 * summary slowly, then follows the reading queue through logged lines and screenshots. A click on
 * the footer's button pauses the queue. The test then checks that few summaries were asked for and
 * that the pause is saved in the preferences, and that after a restart no more summaries are asked
 * for until it resumes. Last, it imports a file of one link with Ctrl+O and accepts the offer to
 * read it. The click position only fits a 1000x700 window, so the window is resized to that after
 * each start.
 */
#include "library/ArticleCache.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

const QString mainTitle = QStringLiteral("Brevora");
// The pause and resume button at the right end of the queue's bar, above the favourites filter, in a window
// of 1000 by 700 points: from a screenshot of this layout.
constexpr int pauseX = 243;
// Measured up from the bottom edge: in a window 700 high, the button's y is 700 - 57 = 643.
constexpr int pauseFromBottom = 57;

bool clickAt(const QString &window, int x, int y)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// Matches the text literally. The import question ends in '?', which would otherwise be regex
// syntax.
QRegularExpression line(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// Polls every 50 ms while letting events run, until done() holds or the time runs out (60 s by
// default). done() is asked once more at the end, so a condition that turns true during the last
// wait still passes.
bool waitUntil(const std::function<bool()> &done, int milliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QTest::qWait(50);
    }
    return done();
}

} // namespace

// Links that wait to be read are read in the background: the sidebar's footer shows how far the queue has
// come, pausing stops it from taking more, the pause is kept over a restart, and resuming reads the rest.
TEST(ReadingQueueWindow, TheFooterBarShowsProgressAndPausesAndResumesTheQueue)
{
    StagedModelService model;
    // Slow enough that the bar can be seen and paused between two articles.
    model.summary = [](const RecordedRequest &) {
        return Answer::stream(StagedModelService::summaryPieces, 700);
    };
    LocalHttpServer pages;
    // Serves the corpus pages from a local folder, so the links point at pages the program can
    // fetch.
    pages.serveFolder(QStringLiteral("/pages"), QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));
    brevora::APIKeyManager keys;
    ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-queue-window-0123"))));

    AppUnderTest app;
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        // One reading job at a time, so articles are read one after another.
        preferences.setValue(QStringLiteral("readingJobs"), 1);
    }
    {
        const QString documents = app.home() + QStringLiteral("/.local/share/Brevora");
        QDir().mkpath(documents);
        brevora::ArticleCache store(documents, nullptr);
        // Five placeholders, the total in "Reading queue: 1 of 5".
        for (const char *name : {"heise", "yahoo-4", "lemonde-1", "bbc-1", "cnn"}) {
            const QString url =
                pages.url(QStringLiteral("/pages/%1/source.html").arg(QString::fromLatin1(name))).toString();
            store.saveArticle(url, brevora::Article::placeholder(url));
        }
    }

    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), *main,
                                                    QStringLiteral("1000"), QStringLiteral("700")}));
    // The first progress line shows reading has begun; the bar is captured while it shows.
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Reading queue: 1 of 5")), 60000))
        << app.output().toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reading-queue-bar.png"), *main));

    ASSERT_TRUE(clickAt(*main, pauseX, 700 - pauseFromBottom));
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Reading queue: paused"))))
        << app.output().toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reading-queue-paused.png"), *main));
    // The article under way ends; no other is started.
    QTest::qWait(4000);
    // Only summary-stage requests are counted, and only after 4 s, so the article under way has
    // had time to finish.
    const int summariesWhenPaused = static_cast<int>(
        std::count_if(model.service.requests().cbegin(), model.service.requests().cend(),
                      [](const RecordedRequest &request) { return stageOf(request) == Stage::summary; }));
    EXPECT_LE(summariesWhenPaused, 3);
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
    // Read after the program has exited, so the saved value is final.
    EXPECT_EQ(QSettings(app.preferencesFile(), QSettings::IniFormat)
                  .value(QStringLiteral("readingPaused"))
                  .toString(),
              QStringLiteral("true"));

    // Paused it stays; resumed, it reads the rest.
    ASSERT_TRUE(app.start());
    const auto again = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(again) << app.output().toStdString();
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), *again,
                                                    QStringLiteral("1000"), QStringLiteral("700")}));
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Reading queue: paused"))))
        << app.output().toStdString();
    QTest::qWait(1500);
    // While paused, not one more summary may have been asked for.
    EXPECT_EQ(
        std::count_if(model.service.requests().cbegin(), model.service.requests().cend(),
                      [](const RecordedRequest &request) { return stageOf(request) == Stage::summary; }),
        summariesWhenPaused);
    ASSERT_TRUE(clickAt(*again, pauseX, 700 - pauseFromBottom));
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Reading queue: resumed"))))
        << app.output().toStdString();
    // Any "n of m" line with single digits shows that reading has resumed.
    ASSERT_TRUE(app.waitForOutput(QRegularExpression(QStringLiteral("Reading queue: \\d of \\d")), 60000))
        << app.output().toStdString();

    // An import asks whether to read what it added; Return reads it.
    const QString imported = pages.url(QStringLiteral("/pages/wikipedia/source.html")).toString();
    {
        // A text file with one link per line, for the import to read.
        QFile links(app.home() + QStringLiteral("/links.txt"));
        ASSERT_TRUE(links.open(QIODevice::WriteOnly));
        links.write(imported.toUtf8() + '\n');
    }
    ASSERT_TRUE(AppUnderTest::focus(*again));
    // Ctrl+O opens the import; Down and Return are the keys the test uses to choose the links file
    // there.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+o")));
    QTest::qWait(1000);
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(
        app.waitForOutput(line(QStringLiteral("Reading queue: asks: Read and summarize 1 article now?"))))
        << app.output().toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("reading-queue-import-question.png"), *again));
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("Return")));
    // The imported URL among the tagged ones shows that it went through the read.
    ASSERT_TRUE(waitUntil([&] { return model.taggedUrls().contains(imported); }))
        << app.output().toStdString();
    ASSERT_TRUE(AppUnderTest::closeWindow(*again));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}
