// The sidebar over a library of 100,000 articles of realistic size (1.5 KB summaries, 500 hosts, 300 tags):
//   sidebar_bench [benchmark options]  search keystrokes: typing words letter by letter (the GUI thread's
//                                      longest busy stretch per keystroke until its answer shows, printed
//                                      as p50/p90/p99/max with the load), and a fresh query that matches
//                                      nothing (a full scan, until its answer shows);
//   sidebar_bench --first-frame        the time to the window's first frame with the sidebar over that
//                                      library, and to the groups being shown, in milliseconds.
#include "BenchLibrary.h"
#include "library/ArticleCache.h"
#include "LoadAverage.h"
#include "pipeline/CoreServices.h"
#include "ui/browser/SidebarModel.h"
#include "ui/common/AppData.h"
#include "ui/common/SymbolImageProvider.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtQml/qqml.h>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(Brevora_AppPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_CommonPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_BrowserPlugin)

using namespace brevora;

namespace {

constexpr int libraryArticles = 100000;

struct LoadedSidebar
{
    ArticleCache store{bench::benchLibrary(QStringLiteral("sidebar"), libraryArticles), nullptr};
    AppData appData{nullptr};
    std::unique_ptr<SidebarModel> sidebar;

    LoadedSidebar()
    {
        store.refreshGroupings();
        QCoreApplication::processEvents();
        sidebar = std::make_unique<SidebarModel>(store, appData);
        while (!sidebar->searchIndexIsComplete()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        // A person has the library open at one expanded category.
        sidebar->toggleExpanded(1);
    }
};

LoadedSidebar &loaded()
{
    static LoadedSidebar shared;
    return shared;
}

double percentile(std::vector<double> sorted, double share)
{
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * share))];
}

// Runs what the GUI thread has to do until the sidebar follows the search text; the longest time the thread
// was busy at once (the longest frame a window would miss), in milliseconds.
double longestBusySlice(SidebarModel &sidebar)
{
    double longest = 0;
    while (!sidebar.searchIsSettled()) {
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
        QThread::usleep(200);
    }
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    return std::max(longest, double(clock.nsecsElapsed()) / 1e6);
}

// Every keystroke of typing these words, the field cleared between words. Per keystroke: the longest time
// the GUI thread was busy at once, from the keystroke until the lines show its answer (the keystroke itself
// and taking in the answer the workers found), and how long the answer took to show. The counters and a
// printed line give p50/p90/p99/max over all rounds, with the load.
void BM_SearchKeystrokeTyping(benchmark::State &state)
{
    SidebarModel &sidebar = *loaded().sidebar;
    const QStringList typed{QStringLiteral("climate"), QStringLiteral("Orbit vaccine"),
                            QStringLiteral("number 4711"), QStringLiteral("harvest bridge")};
    QStringList keystrokes;
    for (const QString &word : typed) {
        for (qsizetype length = 1; length <= word.size(); ++length) {
            keystrokes.append(word.left(length));
        }
        keystrokes.append(QString());
    }
    std::vector<double> busy;
    std::vector<double> shown;
    qsizetype next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        sidebar.setSearchText(keystrokes.at(next));
        const double typing = double(clock.nsecsElapsed()) / 1e6;
        busy.push_back(std::max(typing, longestBusySlice(sidebar)));
        shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.SetIterationTime(busy.back() / 1e3);
        next = (next + 1) % keystrokes.size();
    }
    sidebar.setSearchText(QString());
    longestBusySlice(sidebar);
    state.counters["busy_p50_ms"] = percentile(busy, 0.5);
    state.counters["busy_p90_ms"] = percentile(busy, 0.9);
    state.counters["busy_p99_ms"] = percentile(busy, 0.99);
    state.counters["busy_max_ms"] = percentile(busy, 1.0);
    state.counters["shown_p50_ms"] = percentile(shown, 0.5);
    state.counters["shown_p90_ms"] = percentile(shown, 0.9);
    state.counters["shown_max_ms"] = percentile(shown, 1.0);
    std::fprintf(stderr,
                 "keystroke, GUI thread busy at once: p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms "
                 "(target p99 <= 16, max <= 33); answer shown after p50 %.1f ms, p90 %.1f ms, max %.1f ms; "
                 "%zu keystrokes; load %s\n",
                 percentile(busy, 0.5), percentile(busy, 0.9), percentile(busy, 0.99), percentile(busy, 1.0),
                 percentile(shown, 0.5), percentile(shown, 0.9), percentile(shown, 1.0), busy.size(),
                 qPrintable(bench::loadAverage()));
}
BENCHMARK(BM_SearchKeystrokeTyping)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(35 * 6);

// A query pasted at once that no article holds, until the lines show the answer: every title is read and
// every summary whose byte pairs do not rule it out.
void BM_SearchFreshQueryNoMatch(benchmark::State &state)
{
    SidebarModel &sidebar = *loaded().sidebar;
    int round = 0;
    for (auto _ : state) {
        sidebar.setSearchText(QStringLiteral("zebra %1 crossing").arg(round++));
        longestBusySlice(sidebar);
        state.PauseTiming();
        sidebar.setSearchText(QString());
        longestBusySlice(sidebar);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchFreshQueryNoMatch)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// The window with the sidebar, as the program builds it, over the library in a fresh documents folder.
int firstFrame()
{
    QTemporaryDir data;
    QDir().mkpath(data.path() + QStringLiteral("/Brevora"));
    QFile::link(bench::benchLibrary(QStringLiteral("sidebar"), libraryArticles) +
                    QStringLiteral("/db.sqlite3"),
                data.path() + QStringLiteral("/Brevora/db.sqlite3"));
    qputenv("XDG_DATA_HOME", data.path().toUtf8());

    QElapsedTimer clock;
    clock.start();
    CoreServices core;
    AppData appData;
    SidebarModel library(core.store(), appData);
    qmlRegisterSingletonInstance("Brevora.Common", 1, 0, "AppData", &appData);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.setInitialProperties({{QStringLiteral("libraryModel"), QVariant::fromValue(&library)}});
    engine.loadData(QByteArrayLiteral(
        "import QtQuick\nimport QtQuick.Controls\nimport Brevora.Browser\n"
        "ApplicationWindow { id: window; width: 1200; height: 800; visible: true\n"
        "  required property SidebarModel libraryModel\n"
        "  Sidebar { width: 260; height: parent.height; libraryModel: window.libraryModel } }"));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (window == nullptr) {
        return 1;
    }
    qint64 frameMs = -1;
    qint64 groupsMs = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (frameMs < 0) {
            frameMs = clock.elapsed();
        }
    });
    QObject::connect(&core.store(), &ArticleCache::articlesByCategoryChanged, window, [&] {
        if (groupsMs < 0) {
            groupsMs = clock.elapsed();
        }
    });
    while (frameMs < 0 || groupsMs < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QTextStream(stdout) << "first frame " << frameMs << " ms, groups shown " << groupsMs << " ms\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool frameOnly = argc > 1 && std::strcmp(argv[1], "--first-frame") == 0;
    QGuiApplication application(argc, argv);
    if (frameOnly) {
        return firstFrame();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
