// Reads every page of the readability corpus, served from 127.0.0.1, through the off-screen
// browser, one page after another as the reading pipeline does, and the same files through the
// reference (Node, jsdom and the readability script) in the same run. Prints the median times,
// their ratio, how many titles match the expected metadata, and the memory that 20 reads in a row
// leave behind.
#include "acquire/HeadlessBrowser.h"
#include "platform/WebEngineProcess.h"
#include "ProcessMemory.h"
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
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <tuple>

using namespace brevora;
using namespace brevora::test;

namespace {

const QString corpusDir = QDir::cleanPath(QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));

struct CorpusPage
{
    QString name;
    QString expectedTitle; // empty when the metadata has none
};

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

struct Fixture
{
    LocalHttpServer server;
    QList<CorpusPage> pages = corpusPages();
    QList<double> oursSeconds;
    QList<double> referenceSeconds;
    QList<double> ratios;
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
            const QString path = QDir::cleanPath(corpusDir + request.path());
            if (!path.startsWith(corpusDir) || !QFile::exists(path)) {
                return HttpResponse::text("not found", "text/plain", 404);
            }
            return HttpResponse::file(path, "text/html; charset=utf-8").header("Cache-Control", "no-store");
        });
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

WebContentResult readPage(const QString &address)
{
    HeadlessBrowser browser;
    std::optional<WebContentResult> outcome;
    QCoro::waitFor([&]() -> QCoro::Task<> { outcome = co_await browser.fetchWebContent(address); }());
    return *outcome;
}

void settle(std::chrono::milliseconds time)
{
    QCoro::waitFor([time]() -> QCoro::Task<> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(time);
        co_await timer;
    }());
}

double readCorpusHeadlessOnce()
{
    int withResult = 0;
    int matched = 0;
    int expected = 0;
    QStringList mismatches;
    QElapsedTimer timer;
    timer.start();
    for (const CorpusPage &page : std::as_const(fixture->pages)) {
        const WebContentResult result = readPage(fixture->pageAddress(page.name));
        if (result.ok()) {
            ++withResult;
        }
        if (!page.expectedTitle.isEmpty()) {
            ++expected;
            if (result.ok() && result.value().title == page.expectedTitle) {
                ++matched;
            } else {
                mismatches.append(page.name + QStringLiteral(": ") +
                                  (result.ok() ? result.value().title : result.error().description));
            }
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    fixture->oursSeconds.append(seconds);
    fixture->pagesWithResult = withResult;
    fixture->titlesExpected = expected;
    fixture->titlesMatched = matched;
    fixture->titleMismatches = mismatches;
    return seconds;
}

// The reference's own time for the pass, or none when it could not run.
std::optional<double> readCorpusReferenceOnce()
{
    QProcess node;
    node.setProgram(QStringLiteral("node"));
    node.setArguments({QStringLiteral(BREVORA_READABILITY_REFERENCE_DIR "/read-corpus.mjs"), corpusDir});
    node.start();
    node.waitForFinished(600000);
    const QJsonObject answer = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    if (node.exitCode() != 0 || !answer.contains(QLatin1String("totalMs"))) {
        QTextStream(stderr) << node.readAllStandardError();
        return std::nullopt;
    }
    const double seconds = answer.value(QLatin1String("totalMs")).toDouble() / 1000.0;
    fixture->referenceSeconds.append(seconds);
    QStringList mismatches;
    for (const QJsonValue &page : answer.value(QLatin1String("pages")).toArray()) {
        const QString name = page[QLatin1String("name")].toString();
        const auto expected = std::find_if(fixture->pages.cbegin(), fixture->pages.cend(),
                                           [&](const CorpusPage &p) { return p.name == name; });
        if (expected != fixture->pages.cend() && !expected->expectedTitle.isEmpty() &&
            page[QLatin1String("title")].toString() != expected->expectedTitle) {
            mismatches.append(name);
        }
    }
    fixture->referenceMismatches = mismatches;
    return seconds;
}

// One pass of ours, then one of the reference, so that both see the same machine load.
void readCorpus(benchmark::State &state)
{
    for (auto _ : state) {
        const double ours = readCorpusHeadlessOnce();
        const std::optional<double> reference = readCorpusReferenceOnce();
        if (!reference) {
            state.SkipWithError("the reference did not run: run bench/acquire/reference/setup");
            return;
        }
        state.SetIterationTime(ours);
        state.counters["reference_s"] = *reference;
        state.counters["ratio"] = ours / *reference;
        fixture->ratios.append(ours / *reference);
    }
    state.counters["pages"] = double(fixture->pages.size());
}

void memoryAfterTwentyReads(benchmark::State &state)
{
    for (auto _ : state) {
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

double median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

void printSummary()
{
    QTextStream out(stdout);
    const double ours = median(fixture->oursSeconds);
    const double reference = median(fixture->referenceSeconds);
    out << "\nWhole corpus (" << fixture->pages.size() << " pages), median of " << fixture->oursSeconds.size()
        << " runs:\n";
    out << QStringLiteral("  off-screen browser: %1 s\n").arg(ours, 0, 'f', 2);
    out << QStringLiteral("  Node + jsdom:       %1 s (median of %2 runs, each right after one of ours)\n")
               .arg(reference, 0, 'f', 2)
               .arg(fixture->referenceSeconds.size());
    if (reference > 0) {
        out << QStringLiteral("  ratio of medians:   %1 of the reference's time\n")
                   .arg(ours / reference, 0, 'f', 2);
        out << QStringLiteral("  median ratio of the paired passes: %1\n")
                   .arg(median(fixture->ratios), 0, 'f', 2);
    }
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
    out << QStringLiteral("Memory (PSS of the program and its engine processes): %1 MiB before, %2 MiB after "
                          "20 reads (%3 MiB left behind)\n")
               .arg(double(fixture->memoryBeforeKiB) / 1024.0, 0, 'f', 1)
               .arg(double(fixture->memoryAfterKiB) / 1024.0, 0, 'f', 1)
               .arg(double(fixture->memoryAfterKiB - fixture->memoryBeforeKiB) / 1024.0, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    platform::prepareWebEngineProcess();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    Fixture made;
    fixture = &made;
    const WebContentResult warmUp = readPage(made.server.url(QStringLiteral("/warm-up")).toString());
    if (!warmUp.ok()) {
        QTextStream(stderr) << "The warm-up read failed: " << warmUp.error().description << '\n';
        return 1;
    }

    const int runs = 5;
    benchmark::RegisterBenchmark("ReadCorpus/OffscreenBrowserThenNodeJsdom", readCorpus)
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
