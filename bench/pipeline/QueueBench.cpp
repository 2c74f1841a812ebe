// The reading queue over the 43 pages of the corpus, served from 127.0.0.1, with a local model service that
// answers at once: the time to read them all with one page at a time and with two, several runs each, over
// a fresh library each run. Prints each median, the ratio of one job's median to two jobs' (the target is at
// least 1.7), and the machine's load (as uptime shows it) beside each figure. Each pass also prints its
// processor time (the engine's processes included) and the main thread's share of it: with two jobs on two
// processors a pass lasts at least half its processor time, and the main thread, where the engine's browser
// side, the coroutines and the local servers all run, at most one processor's worth. Run it with
// bench/pipeline/queue.
#include "library/ArticleCache.h"
#include "LoadAverage.h"
#include "pipeline/CoreServices.h"
#include "pipeline/ReadingQueue.h"
#include "platform/WebEngineProcess.h"
#include "ProcessTree.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace brevora;
using namespace brevora::test;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double mainThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

struct Pass
{
    double seconds = -1; // negative when a page was not read
    double cpuSeconds = 0;
    double mainThreadSeconds = 0;
};

// One run over a fresh library holding a placeholder of every page, until the queue is done.
Pass readAll(CoreServices &core, const QStringList &pages, int jobs)
{
    QTemporaryDir folder;
    ArticleCache store(folder.path(), nullptr);
    for (const QString &page : pages) {
        store.saveArticle(page, Article::placeholder(page));
    }
    ReadingQueue queue(store, core.settings(), core.keyStore());
    queue.setJobs(jobs);
    const double cpuBefore = bench::cpuSecondsWithChildren();
    const double mainBefore = mainThreadCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const ReadingQueue::RunEnd end = QCoro::waitFor(queue.run());
    Pass pass{double(timer.nsecsElapsed()) / 1e9, bench::cpuSecondsWithChildren() - cpuBefore,
              mainThreadCpuSeconds() - mainBefore};
    const int read = queue.finishedCount();
    if (end.end != ReadingQueue::End::finished) {
        std::fprintf(stderr, "bench: the run ended early: %s\n", qPrintable(end.message));
        return Pass{};
    }
    std::fprintf(stderr, "  %d jobs: %.2f s for %d pages, processor time %.2f s (main thread %.2f s) (%s)\n",
                 jobs, pass.seconds, read, pass.cpuSeconds, pass.mainThreadSeconds,
                 qPrintable(QStringLiteral("load average: %1").arg(bench::loadAverage())));
    return pass;
}

std::vector<double> field(const std::vector<Pass> &passes, double Pass::*member)
{
    std::vector<double> values;
    for (const Pass &pass : passes) {
        values.push_back(pass.*member);
    }
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    platform::prepareWebEngineProcess();
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    TempXdg xdg;
    CoreServices core;
    LocalHttpServer server;
    StagedModelService model;
    const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages");
    server.serveFolder(QStringLiteral("/pages"), corpus);
    core.settings().setOpenAIBaseURL(model.service.baseUrl().toString());
    QStringList pages;
    for (const QString &name : QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        pages.append(
            server.url(QStringLiteral("/pages/") + name + QStringLiteral("/source.html")).toString());
    }
    std::fprintf(stderr, "bench: %lld pages, %d runs each\n", static_cast<long long>(pages.size()), runs);

    // The engine and the store run once before anything is measured, as in a running program.
    std::ignore = readAll(core, pages.mid(0, 2), 1);
    std::vector<Pass> one;
    std::vector<Pass> two;
    for (int run = 0; run < runs; ++run) {
        // Alternating, so that a change of the machine's load weighs on both alike.
        one.push_back(readAll(core, pages, 1));
        two.push_back(readAll(core, pages, 2));
    }
    const auto failed = [](const Pass &pass) { return pass.seconds < 0; };
    if (std::any_of(one.begin(), one.end(), failed) || std::any_of(two.begin(), two.end(), failed)) {
        return 1;
    }
    const double oneJob = median(field(one, &Pass::seconds));
    const double twoJobs = median(field(two, &Pass::seconds));
    const double twoJobsCpu = median(field(two, &Pass::cpuSeconds));
    std::printf("queue over %lld corpus pages, median of %d runs:\n", static_cast<long long>(pages.size()),
                runs);
    std::printf("  1 job:  %.2f s, processor time %.2f s (main thread %.2f s)  (%s)\n", oneJob,
                median(field(one, &Pass::cpuSeconds)), median(field(one, &Pass::mainThreadSeconds)),
                qPrintable(QStringLiteral("load average: %1").arg(bench::loadAverage())));
    std::printf("  2 jobs: %.2f s, processor time %.2f s (main thread %.2f s)  (%s)\n", twoJobs, twoJobsCpu,
                median(field(two, &Pass::mainThreadSeconds)),
                qPrintable(QStringLiteral("load average: %1").arg(bench::loadAverage())));
    // Two processors run two jobs' processor time in half of it at best.
    std::printf(
        "  ratio two processors allow at most: %.2f (1 job's time / half of 2 jobs' processor time)\n",
        oneJob / (twoJobsCpu / 2));
    std::printf("  ratio 1 job / 2 jobs: %.2f (target at least 1.7)  (%s)\n", oneJob / twoJobs,
                qPrintable(QStringLiteral("load average: %1").arg(bench::loadAverage())));
    return 0;
}
