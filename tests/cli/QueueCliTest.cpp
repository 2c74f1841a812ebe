/*
 * Runs the command-line tool as a child process and checks how its read-queue, queue and import
 * commands move articles between waiting, reading and failed. Each test gets temporary preferences
 * and library locations, a local page server and a staged fake model service. The fixture seeds
 * the library with placeholder articles through ArticleCache, then starts the tool and reads its
 * exit code, standard output and standard error. Queue state is observed through "queue --json"
 * and split into URL lists per state. The fake service lives in the test process, so its recorded
 * requests and tagged URLs add up across every run in a test.
 */
#include "library/ArticleCache.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

using namespace brevora;
using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages");
// Saved through APIKeyManager in SetUp, so every run of the tool has a key stored.
const QString key = QStringLiteral("sk-queue-accepted-5c1e7d9a3b");

// Result of one run; exitCode stays -1 unless the process exited normally, so a SIGKILL shows as
// -1 and not as a code.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Spins the event loop, so that the fake service and the page server answer, until done() or the time is up.
bool waitUntil(const std::function<bool()> &done, int milliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    // processEvents with a 20 ms cap keeps the in-process servers answering the child between
    // checks; a condition already true returns at once.
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Checked once more so a condition that became true on the last pass still counts when the
    // time has just run out.
    return done();
}

// Every test has its own preferences, library and key; the library starts with placeholders of the given
// pages, as an import leaves them.
class ReadQueueCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base URL must be on disk before the tool starts, which is why sync() is called here.
        QSettings preferences(xdg.settingsFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        preferences.sync();
        pages.serveFolder(QStringLiteral("/pages"), corpus);
        // A page with an empty body, used as an article whose reading fails.
        pages.route(QStringLiteral("/nothing"),
                    HttpResponse::html("<html><head><title>Nothing</title></head><body></body></html>"));
        APIKeyManager keys;
        // waitFor blocks until the coroutine finishes; a failed save aborts SetUp.
        ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(key)));
    }

    QString page(const QString &name) const
    {
        return pages.url(QStringLiteral("/pages/") + name + QStringLiteral("/source.html")).toString();
    }

    void addPlaceholders(const QStringList &urls) const
    {
        // A fresh ArticleCache is opened per call and dropped afterwards, so nothing is held open
        // while the tool runs.
        ArticleCache store(xdg.appDataDir(), nullptr);
        for (const QString &url : urls) {
            store.saveArticle(url, Article::placeholder(url));
        }
    }

    // Gives an empty optional when the URL is not in the library.
    std::optional<Article> stored(const QString &url) const
    {
        ArticleCache store(xdg.appDataDir(), nullptr);
        return store.findArticle(url);
    }

    static void start(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(QStringLiteral(BREVORA_CLI), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    static CliRun finish(QProcess &process)
    {
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 180000));
        const QByteArray out = process.readAllStandardOutput();
        // A process stopped by a signal it does not handle ends as CrashExit and gives -1; the
        // SIGINT test expects 130, which needs a normal exit.
        return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError())};
    }

    static CliRun run(const QStringList &arguments)
    {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    static QJsonObject queueState()
    {
        // A nonzero exit is reported but parsing still goes on; output that is not a JSON object
        // yields an empty object.
        const CliRun shown = run({QStringLiteral("queue"), QStringLiteral("--json")});
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        return QJsonDocument::fromJson(shown.out.toUtf8()).object();
    }

    // Returns each entry's url field in list order; a key that is missing or not an array gives an
    // empty list.
    static QStringList urlsIn(const QJsonObject &state, const QString &list)
    {
        QStringList urls;
        for (const QJsonValue &entry : state.value(list).toArray()) {
            urls.append(entry.toObject().value(QStringLiteral("url")).toString());
        }
        return urls;
    }

    // Counts recorded requests whose stageOf matches; since requests collect over all runs of a
    // test, the count is cumulative.
    int requestsOf(Stage stage) const
    {
        return static_cast<int>(
            std::count_if(model.service.requests().cbegin(), model.service.requests().cend(),
                          [stage](const RecordedRequest &request) { return stageOf(request) == stage; }));
    }

    TempXdg xdg;
    StagedModelService model;
    LocalHttpServer pages;
};

} // namespace

TEST_F(ReadQueueCli, ReadsWhatWaitsOnceAndShowsWhatFailedAndWhy)
{
    const QString heise = page(QStringLiteral("heise"));
    const QString yahoo = page(QStringLiteral("yahoo-4"));
    const QString nothing = pages.url(QStringLiteral("/nothing")).toString();
    addPlaceholders({heise, nothing, yahoo});

    // The waiting list keeps the order in which the placeholders were added.
    const QJsonObject before = queueState();
    EXPECT_EQ(urlsIn(before, QStringLiteral("waiting")), (QStringList{heise, nothing, yahoo}));
    EXPECT_TRUE(before.value(QStringLiteral("failed")).toArray().isEmpty());

    const CliRun read = run({QStringLiteral("read-queue")});
    // Exit code 1 once any article fails, even though two of three were read.
    EXPECT_EQ(read.exitCode, 1) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("read: ") + heise + QLatin1Char('\n')))
        << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("read: ") + yahoo + QLatin1Char('\n')));
    EXPECT_TRUE(read.err.contains(QStringLiteral("failed: ") + nothing +
                                  QStringLiteral(": the page could not be read: ")));
    EXPECT_TRUE(read.err.contains(QStringLiteral("Read 2, failed 1, still waiting 0.")));
    // Progress and the final count go to standard error only.
    EXPECT_TRUE(read.out.isEmpty()) << read.out.toStdString();
    EXPECT_EQ(stored(heise)->summary.isEmpty(), false);

    const QJsonObject after = queueState();
    EXPECT_TRUE(after.value(QStringLiteral("waiting")).toArray().isEmpty());
    const QJsonArray failed = after.value(QStringLiteral("failed")).toArray();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).toObject().value(QStringLiteral("url")).toString(), nothing);
    EXPECT_TRUE(failed.at(0)
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .startsWith(QStringLiteral("the page could not be read: ")));
    const CliRun listed = run({QStringLiteral("queue")});
    // Plain queue output is tab separated: state, URL, an empty field, attempt count 1, then the
    // reason.
    EXPECT_TRUE(listed.out.startsWith(QStringLiteral("failed\t") + nothing +
                                      QStringLiteral("\t\t1\tthe page could not be read: ")))
        << listed.out.toStdString();

    // A second run finds nothing to read; asked to, it tries the failed one again.
    const int requests = static_cast<int>(model.service.requests().size());
    // No article is waiting now, so the request count must stay the same.
    const CliRun again = run({QStringLiteral("read-queue")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(model.service.requests().size(), requests);
    // --retry-failed puts the failed article back in the queue; it fails again, so the exit code
    // is 1 once more.
    const CliRun retried = run({QStringLiteral("read-queue"), QStringLiteral("--retry-failed")});
    EXPECT_EQ(retried.exitCode, 1);
    EXPECT_TRUE(retried.err.contains(QStringLiteral("1 articles that failed wait to be read again.")));
    EXPECT_TRUE(retried.err.contains(QStringLiteral("failed: ") + nothing));
    // Only two URLs were tagged across all three runs: read articles were not read again, and the
    // retried empty page never reached tagging.
    EXPECT_EQ(model.taggedUrls(), (QStringList{heise, yahoo}));
}

TEST_F(ReadQueueCli, AServiceThatAsksToWaitIsLeftAloneThatLong)
{
    const QString heise = page(QStringLiteral("heise"));
    addPlaceholders({heise});
    QList<qint64> summaryTimes;
    QElapsedTimer clock;
    clock.start();
    // The first summary request gets a 429 with Retry-After 2; every later one streams a normal
    // summary.
    model.summary = [&](const RecordedRequest &) {
        summaryTimes.append(clock.elapsed());
        if (summaryTimes.size() == 1) {
            return Answer{[](const RecordedRequest &) {
                HttpResponse busy = HttpResponse::file(
                    FakeOpenAIService::corpusPath(QStringLiteral("error-429-rate-limit.json")),
                    "application/json", 429);
                return busy.header("Retry-After", "2");
            }};
        }
        return Answer::stream(StagedModelService::summaryPieces);
    };
    const CliRun read = run({QStringLiteral("read-queue")});
    // A request to wait is not a failure, so the run still ends with 0.
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    ASSERT_EQ(summaryTimes.size(), 2);
    // A gap of at least 2000 ms between the two summary requests shows the tool held off for the
    // two seconds in the header.
    EXPECT_GE(summaryTimes.at(1) - summaryTimes.at(0), 2000);
    EXPECT_TRUE(read.err.contains(QStringLiteral("the service asked to wait: ") + heise))
        << read.err.toStdString();
    EXPECT_FALSE(stored(heise)->summary.isEmpty());
}

TEST_F(ReadQueueCli, ServiceErrorsAreTriedThreeTimesThenTheArticleFailsWithItsReason)
{
    const QString heise = page(QStringLiteral("heise"));
    const QString yahoo = page(QStringLiteral("yahoo-4"));
    addPlaceholders({heise, yahoo});
    // The first article's summary fails once, the second's every time.
    int heiseFailures = 0;
    model.summary = [&](const RecordedRequest &request) {
        // Requests whose first message has " in Japanese " always fail; any other fails only while
        // heiseFailures is 0, which the post-increment turns to 1.
        const bool japanese = request.messageContent(0).contains(QStringLiteral(" in Japanese "));
        if (japanese || heiseFailures++ == 0) {
            return Answer::errorFile(QStringLiteral("error-500-server.json"));
        }
        return Answer::stream(StagedModelService::summaryPieces);
    };
    // With one job the articles are read one after another, which keeps the request count exact.
    const CliRun read = run({QStringLiteral("read-queue"), QStringLiteral("--jobs"), QStringLiteral("1")});
    EXPECT_EQ(read.exitCode, 1) << read.err.toStdString();
    // Five summary requests: the first article's failure and its retry, plus the second article's
    // three tries.
    EXPECT_EQ(requestsOf(Stage::summary), 1 + 1 + 3);
    EXPECT_TRUE(read.err.contains(QStringLiteral("will try again: ") + heise)) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("read: ") + heise));
    EXPECT_TRUE(read.err.contains(QStringLiteral("failed: ") + yahoo +
                                  QStringLiteral(": the summary could not be made: ")));

    const QJsonArray failed = queueState().value(QStringLiteral("failed")).toArray();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).toObject().value(QStringLiteral("url")).toString(), yahoo);
    // attempts matches the three tries counted above.
    EXPECT_EQ(failed.at(0).toObject().value(QStringLiteral("attempts")).toInt(), 3);
    EXPECT_TRUE(failed.at(0)
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .startsWith(QStringLiteral("the summary could not be made: ")));
}

TEST_F(ReadQueueCli, ARefusedKeyStopsTheWholeQueueAfterOneRequest)
{
    const QStringList urls{page(QStringLiteral("heise")), page(QStringLiteral("yahoo-4")),
                           page(QStringLiteral("lemonde-1")), page(QStringLiteral("bbc-1"))};
    addPlaceholders(urls);
    // Every summary request is refused with a 401.
    model.summary = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
    };
    const CliRun read = run({QStringLiteral("read-queue"), QStringLiteral("--jobs"), QStringLiteral("3")});
    EXPECT_EQ(read.exitCode, 1);
    // Even with three jobs only one request reaches the service, so the first refusal stops the
    // other workers before they send anything.
    EXPECT_EQ(model.service.requests().size(), 1);
    EXPECT_EQ(read.err.count(QStringLiteral("the queue stopped: the summary could not be made: ")), 1)
        << read.err.toStdString();
    const QJsonObject state = queueState();
    // All four articles wait again in their original order, and none is left marked as reading.
    EXPECT_EQ(urlsIn(state, QStringLiteral("waiting")), urls);
    EXPECT_TRUE(state.value(QStringLiteral("reading")).toArray().isEmpty());
}

// Killed while it reads, the queue loses nothing and reads nothing twice when it starts again; stopped with
// SIGINT, the article under way waits again at once.
TEST_F(ReadQueueCli, AKilledOrStoppedRunLosesNothingAndReadsNothingTwice)
{
    const QStringList urls{page(QStringLiteral("heise")),     page(QStringLiteral("yahoo-4")),
                           page(QStringLiteral("lemonde-1")), page(QStringLiteral("bbc-1")),
                           page(QStringLiteral("cnn")),       page(QStringLiteral("wikipedia"))};
    addPlaceholders(urls);
    model.summary = [](const RecordedRequest &) {
        return Answer::stream(StagedModelService::summaryPieces, 400);
    };

    QProcess killed;
    start(killed, {QStringLiteral("read-queue")});
    ASSERT_TRUE(waitUntil([&] {
        // Waits until two articles are tagged and more summaries have been asked for than tagged,
        // so at least one article is mid-read when killed.
        return model.taggedUrls().size() >= 2 && requestsOf(Stage::summary) > model.taggedUrls().size();
    }));
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    finish(killed);
    const int readBefore = static_cast<int>(model.taggedUrls().size());
    const QJsonObject afterKill = queueState();
    // Each URL is either tagged or waiting again, so the kill lost none and left none stuck in
    // reading.
    EXPECT_EQ(urlsIn(afterKill, QStringLiteral("waiting")).size() + readBefore, urls.size())
        << QJsonDocument(afterKill).toJson().toStdString();

    QProcess stopped;
    start(stopped, {QStringLiteral("read-queue")});
    const int summariesBefore = requestsOf(Stage::summary);
    // Waiting for a new summary request makes sure SIGINT arrives while an article is under way.
    ASSERT_TRUE(waitUntil([&] { return requestsOf(Stage::summary) > summariesBefore; }));
    ::kill(static_cast<pid_t>(stopped.processId()), SIGINT);
    const CliRun interrupted = finish(stopped);
    // 130 is 128 plus SIGINT's number 2, the usual exit code for a run stopped by Ctrl-C.
    EXPECT_EQ(interrupted.exitCode, 130) << interrupted.err.toStdString();
    EXPECT_TRUE(interrupted.err.contains(QStringLiteral("stopped; the articles being read wait again.")));
    EXPECT_TRUE(queueState().value(QStringLiteral("reading")).toArray().isEmpty());

    // This run reads what the two earlier runs left waiting.
    const CliRun rest = run({QStringLiteral("read-queue")});
    EXPECT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    QStringList tagged = model.taggedUrls();
    tagged.sort();
    QStringList expected = urls;
    expected.sort();
    // The sorted lists match only if each URL was tagged exactly once over all three runs, so
    // nothing was read twice.
    EXPECT_EQ(tagged, expected);
    for (const QString &url : urls) {
        EXPECT_FALSE(stored(url)->summary.isEmpty()) << url.toStdString();
    }
    EXPECT_TRUE(queueState().value(QStringLiteral("waiting")).toArray().isEmpty());
}

// An import reads what it added at once; what the file said of each link (its tags, its star, when it was
// saved) outlasts the read, and a link already in the library is not read again.
TEST_F(ReadQueueCli, AnImportReadsWhatItAddedAndKeepsWhatTheFileSaidOfIt)
{
    const QString heise = page(QStringLiteral("heise"));
    const QString yahoo = page(QStringLiteral("yahoo-4"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("saved.json"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    // An export holding two links; the first carries a title, one tag, a star and a saved time,
    // the second has none of these.
    saved.write(QStringLiteral(R"([
 {"url": "%1", "title": "Saved title", "tags": ["kept"], "is_starred": 1,
  "created_at": "2021-03-04T05:06:07+00:00"},
 {"url": "%2", "title": "", "tags": [], "is_starred": 0, "created_at": "2021-03-05T05:06:07+00:00"}
])")
                    .arg(heise, yahoo)
                    .toUtf8());
    saved.close();
    // Import reads the articles it added itself, as the read count on standard error shows.
    const CliRun imported = run({QStringLiteral("import"), file});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith(QStringLiteral("2 added, 0 already present, 0 skipped\n")))
        << imported.out.toStdString();
    EXPECT_TRUE(imported.err.contains(QStringLiteral("Read 2, failed 0, still waiting 0.")))
        << imported.err.toStdString();
    EXPECT_EQ(model.taggedUrls().size(), 2);

    const std::optional<Article> article = stored(heise);
    ASSERT_TRUE(article);
    EXPECT_FALSE(article->summary.isEmpty());
    EXPECT_FALSE(article->title.isEmpty());
    ASSERT_FALSE(article->tags.isEmpty());
    EXPECT_EQ(article->tags.first(), QStringLiteral("kept"));
    // The file's tag stays first, and the read adds more tags after it.
    EXPECT_GT(article->tags.size(), 1);
    EXPECT_TRUE(article->isFavorite);
    const std::optional<QDateTime> added = ArticleCache(xdg.appDataDir(), nullptr).findAddedDate(heise);
    ASSERT_TRUE(added);
    // Compared in UTC, since the file gave the saved time with an offset.
    EXPECT_EQ(added->toUTC().date(), QDate(2021, 3, 4));

    const CliRun again = run({QStringLiteral("import"), file});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The tagged count is still 2, so links already in the library were not read again.
    EXPECT_EQ(model.taggedUrls().size(), 2);
}
