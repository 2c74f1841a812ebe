// Reads every page of the readability corpus, served from 127.0.0.1, through the off-screen
// browser, one page after another as one job of the reading queue does and two at once as its two jobs do,
// and the same files through the reference (Node, jsdom and the readability script; one process, or two
// each reading half) in the same run. Prints the median times and processor times of both sides (the
// engine's helper processes included), their ratios, the load average at each run's start, how many
// titles match the expected metadata, and the memory that 20 reads in a row leave behind.
// BREVORA_BENCH_RUNS sets the number of runs (5).
#include "acquire/HeadlessBrowser.h"
#include "LoadAverage.h"
#include "platform/WebEngineProcess.h"
#include "ProcessTree.h"
#include "tests/support/LocalHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoro/QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <tuple>

using namespace brevora;
using namespace brevora::test;

namespace {

// Requests are served from this directory, and the reference gets it as its argument, so both
// sides read the same files.
const QString corpusDir = QDir::cleanPath(QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));

struct CorpusPage
{
    QString name;
    QString expectedTitle; // empty when the metadata has none
};

// Only page folders holding a source.html are kept, in name order; a missing or unparsable
// metadata file leaves the expected title empty, which excludes the page from title matching.
QList<CorpusPage> corpusPages()
{
    QList<CorpusPage> pages;
    const QStringList names = QDir(corpusDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!QFile::exists(corpusDir + QLatin1Char('/') + name + QStringLiteral("/source.html"))) {
            continue;
        }
        QFile metadata(corpusDir + QLatin1Char('/') + name + QStringLiteral("/expected-metadata.json"));
        QString title;
        if (metadata.open(QIODevice::ReadOnly)) {
            title =
                QJsonDocument::fromJson(metadata.readAll()).object().value(QLatin1String("title")).toString();
        }
        pages.append({name, title});
    }
    return pages;
}

// One instance lives for the whole run, and each pass overwrites its counts and mismatch lists, so
// the summary shows those of the last pass.
struct Fixture
{
    LocalHttpServer server;
    QList<CorpusPage> pages = corpusPages();
    int pagesWithResult = 0;
    int titlesExpected = 0;
    int titlesMatched = 0;
    QStringList titleMismatches;
    QStringList referenceMismatches;
    qint64 memoryBeforeKiB = 0;
    qint64 memoryAfterKiB = 0;

    Fixture()
    {
        // The files are stored as UTF-8, which the server declares, as a web server would.
        server.setFallback([](const HttpRequest &request) {
            // Cleaning the joined path resolves any ".." segments before the prefix check, so
            // requests that leave the corpus directory or name no file get a 404.
            const QString path = QDir::cleanPath(corpusDir + request.path());
            if (!path.startsWith(corpusDir) || !QFile::exists(path)) {
                return HttpResponse::text("not found", "text/plain", 404);
            }
            return HttpResponse::file(path, "text/html; charset=utf-8").header("Cache-Control", "no-store");
        });
        // This route is matched before the fallback, which serves only files from the corpus.
        server.route(
            QStringLiteral("/warm-up"),
            HttpResponse::html("<html><head><title>Warm-up</title></head><body><article><p>"
                               "A short page that starts the engine before anything is timed. It has "
                               "enough words in one paragraph to count as an article for the script."
                               "</p></article></body></html>"));
    }

    QString pageAddress(const QString &name) const
    {
        return server.url(QLatin1Char('/') + name + QStringLiteral("/source.html")).toString();
    }
};

Fixture *fixture = nullptr;

// Builds a fresh browser for the one read and runs the event loop until the fetch has finished, so
// the optional is always filled when it is dereferenced.
WebContentResult readPage(const QString &address)
{
    HeadlessBrowser browser;
    std::optional<WebContentResult> outcome;
    QCoro::waitFor([&]() -> QCoro::Task<> { outcome = co_await browser.fetchWebContent(address); }());
    return *outcome;
}

// Runs the event loop for the given time rather than sleeping, so posted events such as deferred
// deletions are handled meanwhile.
void settle(std::chrono::milliseconds time)
{
    QCoro::waitFor([time]() -> QCoro::Task<> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(time);
        co_await timer;
    }());
}

// Deleter for unique_ptr that posts the deletion to the event loop instead of deleting at once.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Reads pages one after another, taking the next unread one from the shared count, as one job of the
// reading queue does. The browser goes once the signal that resumed the read has returned.
QCoro::Task<> readShare(int &next, QList<std::optional<WebContentResult>> &results)
{
    // All jobs run as coroutines on the one thread and only yield at the co_await, so the read and
    // increment of the shared counter cannot interleave and each page is taken by exactly one job.
    // With two jobs, job 0 takes page 0 and waits, job 1 takes page 1, and whichever finishes
    // first takes page 2.
    while (next < fixture->pages.size()) {
        const int page = next++;
        std::unique_ptr<HeadlessBrowser, DeleteLater> browser(new HeadlessBrowser);
        // Each slot is written once, by the job that took its index, so the list needs no locking.
        results[page] = co_await browser->fetchWebContent(fixture->pageAddress(fixture->pages.at(page).name));
    }
}

struct Pass
{
    double seconds = 0;
    double cpuSeconds = 0;
};

// Times one pass of every page with the given number of concurrent jobs, then stores in the
// fixture how many pages gave a result and how many titles matched.
Pass readCorpusHeadlessOnce(int jobs)
{
    QList<std::optional<WebContentResult>> results(fixture->pages.size());
    int next = 0;
    const double cpuBefore = bench::cpuSecondsWithChildren();
    QElapsedTimer timer;
    timer.start();
    // Every job is started before any is awaited; awaiting them in order still waits for all,
    // since the pass ends only when the last one has finished.
    QCoro::waitFor([&]() -> QCoro::Task<> {
        std::vector<QCoro::Task<>> running;
        for (int job = 0; job < jobs; ++job) {
            running.push_back(readShare(next, results));
        }
        for (QCoro::Task<> &job : running) {
            co_await job;
        }
    }());
    // Both times are taken before the deferred deletions below, so destroying the last browsers is
    // not part of the pass.
    const Pass pass{double(timer.nsecsElapsed()) / 1e9, bench::cpuSecondsWithChildren() - cpuBefore};
    // The browsers of the last reads were handed to the event loop for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    int withResult = 0;
    int matched = 0;
    int expected = 0;
    QStringList mismatches;
    for (qsizetype page = 0; page < fixture->pages.size(); ++page) {
        // Every slot holds a result here, because the jobs ran until the shared counter passed the
        // last page.
        const WebContentResult &result = *results.at(page);
        const CorpusPage &corpusPage = fixture->pages.at(page);
        if (result.ok()) {
            ++withResult;
        }
        if (!corpusPage.expectedTitle.isEmpty()) {
            ++expected;
            if (result.ok() && result.value().title == corpusPage.expectedTitle) {
                ++matched;
            } else {
                // A failed read is listed with its error description in place of a title.
                mismatches.append(corpusPage.name + QStringLiteral(": ") +
                                  (result.ok() ? result.value().title : result.error().description));
            }
        }
    }
    fixture->pagesWithResult = withResult;
    fixture->titlesExpected = expected;
    fixture->titlesMatched = matched;
    fixture->titleMismatches = mismatches;
    return pass;
}

// The reference's own time for the pass, its processes' time, or none when it could not run. With several
// jobs, each process reads every jobs-th page and the pass lasts as long as the slowest of them.
std::optional<Pass> readCorpusReferenceOnce(int jobs)
{
    // The reading is taken before any process starts and again after all have been waited for, so
    // the difference spans this pass's processes.
    const double cpuBefore = bench::cpuSecondsOfEndedChildren();
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int job = 0; job < jobs; ++job) {
        auto node = std::make_unique<QProcess>();
        node->setProgram(QStringLiteral("node"));
        node->setArguments({QStringLiteral(BREVORA_READABILITY_REFERENCE_DIR "/read-corpus.mjs"), corpusDir,
                            QStringLiteral("%1/%2").arg(job).arg(jobs)});
        node->start();
        processes.push_back(std::move(node));
    }
    Pass pass;
    QStringList mismatches;
    for (const std::unique_ptr<QProcess> &node : processes) {
        node->waitForFinished(600000);
        const QJsonObject answer = QJsonDocument::fromJson(node->readAllStandardOutput()).object();
        // If any one process fails or prints no total, the whole pass counts as not run and the
        // other processes' answers are dropped.
        if (node->exitCode() != 0 || !answer.contains(QLatin1String("totalMs"))) {
            QTextStream(stderr) << node->readAllStandardError();
            return std::nullopt;
        }
        // The script reports totalMs in milliseconds.
        pass.seconds = std::max(pass.seconds, answer.value(QLatin1String("totalMs")).toDouble() / 1000.0);
        for (const QJsonValue &page : answer.value(QLatin1String("pages")).toArray()) {
            const QString name = page[QLatin1String("name")].toString();
            // Pages the reference names but the corpus list lacks, and pages without an expected
            // title, are not compared.
            const auto expected = std::find_if(fixture->pages.cbegin(), fixture->pages.cend(),
                                               [&](const CorpusPage &p) { return p.name == name; });
            if (expected != fixture->pages.cend() && !expected->expectedTitle.isEmpty() &&
                page[QLatin1String("title")].toString() != expected->expectedTitle) {
                mismatches.append(name);
            }
        }
    }
    pass.cpuSeconds = bench::cpuSecondsOfEndedChildren() - cpuBefore;
    // The list gathers mismatches from every process of this pass and replaces the last pass's
    // list.
    fixture->referenceMismatches = mismatches;
    return pass;
}

// What the passes at one number of jobs measured.
struct Runs
{
    // Each list gains one entry per repetition, in the same order, so entries at the same index
    // belong to the same paired pass.
    QList<double> ours;
    QList<double> reference;
    QList<double> oursCpu;
    QList<double> referenceCpu;
    QList<double> ratios;
    QStringList loads;
};

// Keyed by the number of jobs, so the summary lists one job before two.
QMap<int, Runs> runsByJobs;

// One pass of ours, then one of the reference, so that both see the same machine load.
void readCorpus(benchmark::State &state)
{
    const int jobs = int(state.range(0));
    Runs &runs = runsByJobs[jobs];
    // Registered with one iteration, so the body runs once per repetition, and the reference pass
    // follows ours within it.
    for (auto _ : state) {
        runs.loads.append(bench::loadAverage());
        const Pass ours = readCorpusHeadlessOnce(jobs);
        const std::optional<Pass> reference = readCorpusReferenceOnce(jobs);
        // Without the reference no ratio can be formed, so the repetition is skipped with a hint
        // at its setup.
        if (!reference) {
            state.SkipWithError("the reference did not run: run bench/acquire/reference/setup");
            return;
        }
        // With manual time, the reported time is ours alone, not the wall time that also includes
        // the reference pass.
        state.SetIterationTime(ours.seconds);
        state.counters["reference_s"] = reference->seconds;
        state.counters["ratio"] = ours.seconds / reference->seconds;
        state.counters["cpu_s"] = ours.cpuSeconds;
        state.counters["reference_cpu_s"] = reference->cpuSeconds;
        runs.ours.append(ours.seconds);
        runs.reference.append(reference->seconds);
        runs.oursCpu.append(ours.cpuSeconds);
        runs.referenceCpu.append(reference->cpuSeconds);
        runs.ratios.append(ours.seconds / reference->seconds);
    }
    state.counters["pages"] = double(fixture->pages.size());
}

// Measures PSS of the program and its engine processes before and after twenty reads, each with
// its own browser that is destroyed when the read returns.
void memoryAfterTwentyReads(benchmark::State &state)
{
    for (auto _ : state) {
        // The two-second settles let posted deletions and the engine's own teardown run before
        // each reading.
        settle(std::chrono::milliseconds(2000));
        fixture->memoryBeforeKiB = bench::residentKiBWithChildren();
        for (int read = 0; read < 20; ++read) {
            // Only the memory the reads leave behind is measured, not what they found.
            std::ignore =
                readPage(fixture->pageAddress(fixture->pages.at(read % fixture->pages.size()).name));
        }
        settle(std::chrono::milliseconds(2000));
        fixture->memoryAfterKiB = bench::residentKiBWithChildren();
    }
    state.counters["before_MiB"] = double(fixture->memoryBeforeKiB) / 1024.0;
    state.counters["after_MiB"] = double(fixture->memoryAfterKiB) / 1024.0;
}

// Takes its list by value, so sorting leaves the caller's list untouched. For {3, 1, 2} it returns
// 2; for {4, 1, 3, 2} it returns (2 + 3) / 2 = 2.5; an empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// Printed after all benchmarks have run, from what readCorpus stored per number of jobs and from
// the fixture's figures of the last passes.
void printSummary()
{
    QTextStream out(stdout);
    for (auto it = runsByJobs.cbegin(); it != runsByJobs.cend(); ++it) {
        const Runs &runs = it.value();
        const double ours = median(runs.ours);
        const double reference = median(runs.reference);
        out << "\nWhole corpus (" << fixture->pages.size() << " pages), " << it.key()
            << (it.key() == 1 ? " page at a time" : " pages at once") << ", median of " << runs.ours.size()
            << " runs (load average at each run's start: " << runs.loads.join(QStringLiteral(", ")) << "):\n";
        out << QStringLiteral(
                   "  off-screen browser: %1 s, processor time %2 s (the engine's processes included)\n")
                   .arg(ours, 0, 'f', 2)
                   .arg(median(runs.oursCpu), 0, 'f', 2);
        out << QStringLiteral("  Node + jsdom:       %1 s, processor time %2 s (%3 process%4, each run right "
                              "after one of ours)\n")
                   .arg(reference, 0, 'f', 2)
                   .arg(median(runs.referenceCpu), 0, 'f', 2)
                   .arg(it.key())
                   .arg(it.key() == 1 ? QString() : QStringLiteral("es"));
        // The median is 0 when there were no reference runs, so the ratios are left out then; the
        // processor-time divisor is kept at no less than 0.001 s.
        if (reference > 0) {
            out << QStringLiteral(
                       "  ratio of medians:   %1 of the reference's time, %2 of its processor time\n")
                       .arg(ours / reference, 0, 'f', 2)
                       .arg(median(runs.oursCpu) / std::max(0.001, median(runs.referenceCpu)), 0, 'f', 2);
            out << QStringLiteral("  median ratio of the paired passes: %1\n")
                       .arg(median(runs.ratios), 0, 'f', 2);
        }
    }
    // These counts come from the last headless pass, whichever number of jobs it had.
    out << "Pages with a result: " << fixture->pagesWithResult << " of " << fixture->pages.size() << '\n';
    out << "Titles equal to the expected metadata: " << fixture->titlesMatched << " of "
        << fixture->titlesExpected << '\n';
    for (const QString &mismatch : std::as_const(fixture->titleMismatches)) {
        out << "  differs: " << mismatch << '\n';
    }
    out << "Reference titles differing from the metadata: "
        << (fixture->referenceMismatches.isEmpty() ? QStringLiteral("none")
                                                   : fixture->referenceMismatches.join(QStringLiteral(", ")))
        << '\n';
    // The before figure stays 0 when the memory benchmark did not run, for example when a filter
    // left it out.
    if (fixture->memoryBeforeKiB > 0) {
        out << QStringLiteral(
                   "Memory (PSS of the program and its engine processes): %1 MiB before, %2 MiB after "
                   "20 reads (%3 MiB left behind)\n")
                   .arg(double(fixture->memoryBeforeKiB) / 1024.0, 0, 'f', 1)
                   .arg(double(fixture->memoryAfterKiB) / 1024.0, 0, 'f', 1)
                   .arg(double(fixture->memoryAfterKiB - fixture->memoryBeforeKiB) / 1024.0, 0, 'f', 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The off-screen platform is used unless the caller already chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    platform::prepareWebEngineProcess();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The fixture lives on main's stack, and the global pointer to it stays valid while every
    // benchmark and the summary run.
    Fixture made;
    fixture = &made;
    // The warm-up read starts the engine before anything is timed; if it fails there is nothing to
    // measure and the bench exits with 1.
    const WebContentResult warmUp = readPage(made.server.url(QStringLiteral("/warm-up")).toString());
    if (!warmUp.ok()) {
        QTextStream(stderr) << "The warm-up read failed: " << warmUp.error().description << '\n';
        return 1;
    }

    // An unset, zero, negative or non-numeric value gives five repetitions.
    const int runs = qEnvironmentVariableIntValue("BREVORA_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BREVORA_BENCH_RUNS")
                         : 5;
    // Arg(1) and Arg(2) register two instances, one for one job and one for two, each repeated the
    // given number of times.
    benchmark::RegisterBenchmark("ReadCorpus/OffscreenBrowserThenNodeJsdom", readCorpus)
        ->ArgName("jobs")
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kSecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(runs);
    benchmark::RegisterBenchmark("MemoryAfterTwentyReads", memoryAfterTwentyReads)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    return 0;
}
