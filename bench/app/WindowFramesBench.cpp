// The window's frame times while it works on a library of 100,000 articles (pass another count as the first
// argument). The real program runs on the X display the bench is given (Xvfb at 1280x720, see
// bench/app/frames) with its own HOME holding a generated library whose search index is built beforehand, a
// key in the session's keyring and the model service pointed at a fake one on 127.0.0.1 that streams its
// summary slowly. The program records its frames (BREVORA_FRAME_LOG) while the bench drives it like a user,
// each phase marked with its time: idle once the library is shown, a link handed to it over the bus (a page
// on a local server is read and summarized), the sidebar's search typed into one key every 80 ms meanwhile,
// articles picked with Down and Return, the reading left to end, and a quit with Ctrl+Q. The report gives
// each phase's frame figures, the same over the measured phases, and the longest frames with what the program
// logged and the bench did around them.
#include "FrameReport.h"
#include "LoadAverage.h"
#include "SearchBenchLibrary.h"

#include "library/SqliteConnection.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"
#include "ui/shell/FrameLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <tuple>

using brevora::FrameLog;
using brevora::bench::FrameReport;
using brevora::test::AppUnderTest;
using brevora::test::FakeOpenAIService;
using brevora::test::HttpResponse;

namespace {

constexpr int keyPauseMs = 80;
constexpr int idleMs = 3000;
constexpr int quitWaitMs = 60'000;
const QString mainTitle = QStringLiteral("Brevora");
const QString pageFile = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages/ars-1/source.html");

[[noreturn]] void fail(const QString &what, AppUnderTest *program = nullptr)
{
    std::fprintf(stderr, "window frames bench: %s\n", qPrintable(what));
    if (program != nullptr) {
        std::fprintf(stderr, "--- the program wrote:\n%s\n", qPrintable(program->output().right(6000)));
    }
    std::exit(1);
}

// Four words running on in the summaries of many articles, so that the search keeps articles to pick from
// as it narrows with each key.
QString searchPhrase(const QString &libraryFile)
{
    auto db = brevora::SqliteConnection::open(libraryFile);
    if (!db) {
        fail(db.error().description);
    }
    auto query =
        db.value()->prepare(QStringLiteral("SELECT \"summary\" FROM \"articles\" LIMIT 1 OFFSET 4242"));
    if (!query || !query.value().step().valueOr(false)) {
        fail(QStringLiteral("the library has no article to take search words from"));
    }
    // Past the words each article starts with, into the shared text.
    const QStringList words = query.value().text(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype at = 16; at + 4 <= words.size(); ++at) {
        const QStringList run = words.mid(at, 4);
        if (!run.join(QString()).contains(QLatin1Char('.'))) {
            return run.join(QLatin1Char(' '));
        }
    }
    fail(QStringLiteral("no four words without a full stop in the sample summary"));
}

// The library copied into the bench's HOME once, with its search index built there by the CLI, so that a
// run measures a library in use rather than one being indexed. Runs then add to it, as a user's does.
QString preparedHome(int count, const QString &folder)
{
    const QString home = folder + QStringLiteral("/home");
    const QString ready = folder + QStringLiteral("/prepared");
    if (QFileInfo::exists(ready)) {
        return home;
    }
    const QString source = brevora::bench::searchBenchLibrary(count) + QStringLiteral("/db.sqlite3");
    QDir(home).removeRecursively();
    const QString documents = home + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    if (!QFile::copy(source, documents + QStringLiteral("/db.sqlite3"))) {
        fail(QStringLiteral("cannot copy the library %1").arg(source));
    }
    QElapsedTimer timer;
    timer.start();
    const QString word = searchPhrase(source).section(QLatin1Char(' '), 0, 0);
    QProcess cli;
    cli.setProcessEnvironment(AppUnderTest::environmentFor(home));
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QStringLiteral(BREVORA_BINARY_DIR "/bin/brevora-cli"),
              {QStringLiteral("search"), QStringLiteral("--limit"), QStringLiteral("1"), word});
    if (!cli.waitForFinished(3'600'000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        fail(QStringLiteral("the search index could not be built: %1")
                 .arg(QString::fromUtf8(cli.readAll().right(2000))));
    }
    std::printf("  search index built in %.0f s (load %s)\n", double(timer.elapsed()) / 1000,
                qPrintable(brevora::bench::loadAverage()));
    QFile mark(ready);
    if (!mark.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1").arg(ready));
    }
    return home;
}

// Where the program's window thread is, by gdb (which holds the program a few seconds): the stack printed
// when the program stops answering the bench.
QString guiThreadStack(qint64 pid)
{
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"),
              {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-nx"),
               QStringLiteral("-ex"), QStringLiteral("thread 1"), QStringLiteral("-ex"),
               QStringLiteral("bt 40")});
    if (!gdb.waitForFinished(120'000)) {
        gdb.kill();
        gdb.waitForFinished(5000);
        return QStringLiteral("  (gdb did not answer)\n");
    }
    QString stack;
    for (const QString &line : QString::fromUtf8(gdb.readAll()).split(QLatin1Char('\n'))) {
        // gdb names the frame it stops in once on its own and once in the stack.
        if (line.startsWith(QLatin1Char('#')) && !stack.endsWith(line.left(220) + QLatin1Char('\n'))) {
            stack += QStringLiteral("  ") + line.left(220) + QLatin1Char('\n');
        }
    }
    return stack.isEmpty() ? QStringLiteral("  (no stack: gdb could not attach)\n") : stack;
}

// A summary of about a hundred pieces, streamed one every 90 ms: ten seconds of text arriving.
QStringList summaryPieces()
{
    const QStringList sentences{
        QStringLiteral("## What happened\n\n"),
        QStringLiteral("The team behind the probe **reworked its flight software** "),
        QStringLiteral("after the second test failed, and the new version kept the craft stable. "),
        QStringLiteral("\n\n- Engineers traced the fault to a timing bug in the sensor loop.\n"),
        QStringLiteral("- A patch went up in *three days*, ahead of the next window.\n"),
        QStringLiteral("- Observers expect the mission to resume within the month.\n\n"),
        QStringLiteral(
            "## Why it matters\n\nCheaper probes depend on software that can be fixed in flight. "),
    };
    QStringList pieces;
    for (int round = 0; pieces.size() < 100; ++round) {
        for (const QString &sentence : sentences) {
            // A few words a piece, as a model streams them.
            const QStringList words = sentence.split(QLatin1Char(' '));
            for (qsizetype at = 0; at < words.size(); at += 3) {
                pieces.append(words.mid(at, 3).join(QLatin1Char(' ')) + QLatin1Char(' '));
            }
        }
    }
    return pieces;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Preparing takes minutes the first time and needs no display: the run script does it before it takes
    // the display's lock.
    const bool prepareOnly = arguments.removeAll(QStringLiteral("--prepare")) > 0;
    const int count = arguments.isEmpty() ? 100000 : arguments.constFirst().toInt();
    const QString folder = QStringLiteral(BREVORA_BENCH_DATA_DIR "/window-frames-%1").arg(count);
    const QString home = preparedHome(count, folder);
    if (prepareOnly) {
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        fail(QStringLiteral("no X display: run it with bench/app/frames"));
    }
    std::printf("window frames bench: %d articles, screen 1280x720, load %s\n", count,
                qPrintable(brevora::bench::loadAverage()));
    const QString libraryFile = home + QStringLiteral("/.local/share/Brevora/db.sqlite3");
    const QString phrase = searchPhrase(libraryFile);
    const QString runFolder = folder + QStringLiteral("/runs/") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QDir().mkpath(runFolder);

    // The model service: a slow summary, the other stages at once.
    brevora::test::StagedModelService model;
    const QStringList pieces = summaryPieces();
    model.summary = [pieces](const auto &) { return FakeOpenAIService::Answer::stream(pieces, 90); };
    model.emphasis = [pieces](const auto &) {
        return FakeOpenAIService::Answer::stream(pieces.mid(0, 40), 20);
    };
    brevora::test::LocalHttpServer pages;
    pages.route(QStringLiteral("/article"), HttpResponse::file(pageFile, "text/html; charset=utf-8"));
    const QString link =
        pages.url(QStringLiteral("/article?run=%1").arg(QDateTime::currentSecsSinceEpoch())).toString();

    brevora::APIKeyManager keys;
    if (!QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-frames-bench-0123456789")))) {
        fail(QStringLiteral("the key could not be saved in the session's keyring"));
    }
    {
        const QString preferences = home + QStringLiteral("/.config/Brevora/Brevora.conf");
        QDir().mkpath(QFileInfo(preferences).path());
        QSettings settings(preferences, QSettings::IniFormat);
        settings.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
    }

    const QString frameFile = runFolder + QStringLiteral("/frames.log");
    AppUnderTest program(home);
    program.setEnvironment(QStringLiteral("BREVORA_FRAME_LOG"), frameFile);
    std::vector<FrameReport::Phase> phases;
    std::vector<FrameReport::Mark> marks;
    const auto phase = [&](const QString &name, bool measured = true) {
        phases.push_back({name, FrameLog::nowUs(), measured});
    };
    const auto key = [&](const QString &sequence) {
        marks.push_back({FrameLog::nowUs(), QStringLiteral("key ") + sequence});
        if (!AppUnderTest::pressKeys(sequence)) {
            fail(QStringLiteral("xdotool could not press %1").arg(sequence), &program);
        }
    };

    const qint64 originUs = FrameLog::nowUs();
    phase(QStringLiteral("start-up"), false);
    if (!program.start()) {
        fail(QStringLiteral("the window program does not start"));
    }
    if (!program.waitForLibraryShown(300'000)) {
        fail(QStringLiteral("the library was never shown"), &program);
    }
    const auto window = AppUnderTest::waitForWindow(mainTitle);
    if (!window || !AppUnderTest::focus(*window)) {
        fail(QStringLiteral("the main window cannot be found or focused"), &program);
    }

    phase(QStringLiteral("a idle"));
    QTest::qWait(idleMs);

    phase(QStringLiteral("b link handed over"));
    marks.push_back({FrameLog::nowUs(), QStringLiteral("brevora ") + link});
    AppUnderTest second(home);
    if (!second.start({link}) || second.waitForExit(30'000) != 0) {
        fail(QStringLiteral("the link was not handed to the running program"), &second);
    }
    if (!program.waitForOutput(
            QRegularExpression(QRegularExpression::escape(QStringLiteral("Selected article: ") + link)),
            30'000)) {
        fail(QStringLiteral("the added link was never selected"), &program);
    }

    phase(QStringLiteral("c typing"));
    key(QStringLiteral("ctrl+l"));
    for (const QChar c : phrase) {
        QTest::qWait(keyPauseMs);
        key(c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
    }
    QTest::qWait(500);

    phase(QStringLiteral("d selecting"));
    const qsizetype selectedBefore = program.output().count(QStringLiteral("Selected article: "));
    key(QStringLiteral("Down"));
    for (int pick = 0; pick < 4; ++pick) {
        QTest::qWait(400);
        key(QStringLiteral("Down"));
        QTest::qWait(400);
        key(QStringLiteral("Return"));
    }
    QTest::qWait(1000);
    const qsizetype selected = program.output().count(QStringLiteral("Selected article: ")) - selectedBefore;

    phase(QStringLiteral("e reading to its end"));
    const bool read = QTest::qWaitFor(
        [&] {
            return program.output().contains(QStringLiteral("summarize article: end")) ||
                   model.stagesRequested().contains(brevora::test::Stage::tags);
        },
        120'000);
    if (!read) {
        std::printf("the reading did not end within 120 s; the window thread:\n%s",
                    qPrintable(guiThreadStack(program.processId())));
    }
    QTest::qWait(1500);

    phase(QStringLiteral("quitting"), false);
    key(QStringLiteral("ctrl+q"));
    bool stopped = false;
    if (program.waitForExit(quitWaitMs) != 0) {
        // A window thread held up for good: what it is doing, then the frames it had, written on SIGTERM.
        std::printf("the program did not quit within %d s; its window thread:\n%s", quitWaitMs / 1000,
                    qPrintable(guiThreadStack(program.processId())));
        program.terminate();
        stopped = true;
        std::ignore = program.waitForExit(60'000);
        if (program.processId() != 0) {
            fail(QStringLiteral("the program did not end on SIGTERM"), &program);
        }
    }
    QFile programLog(runFolder + QStringLiteral("/program.log"));
    if (programLog.open(QIODevice::WriteOnly)) {
        programLog.write(program.output().toUtf8());
    }

    QFile frames(frameFile);
    if (!frames.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("the program wrote no frame log at %1").arg(frameFile), &program);
    }
    auto log = FrameLog::decode(frames.readAll());
    if (!log) {
        fail(log.error().description);
    }
    std::printf("search typed: \"%s\"; articles selected by Return: %lld; model requests: %lld; reading %s\n",
                qPrintable(phrase), static_cast<long long>(selected),
                static_cast<long long>(model.service.requests().size()), read ? "ended" : "still running");
    if (stopped) {
        std::printf("the program was stopped with SIGTERM: its last frame was still waiting then\n");
    }
    FrameReport(std::move(log).value(), phases, marks, originUs).print(stdout);
    std::printf("\nframe log %s\nprogram output %s\n", qPrintable(frameFile),
                qPrintable(programLog.fileName()));
    return 0;
}
