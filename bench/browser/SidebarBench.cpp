// The sidebar over a library of 100,000 articles of realistic size (1.5 KB summaries, 500 hosts, 300 tags):
//   sidebar_bench [benchmark options]  one search keystroke (filtering and the model update): typing words
//                                      letter by letter, and a fresh query that matches nothing (a full
//                                      scan);
//   sidebar_bench --first-frame        the time to the window's first frame with the sidebar over that
//                                      library, and to the groups being shown, in milliseconds.
#include "BenchLibrary.h"
#include "library/ArticleCache.h"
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
#include <QtQml/qqml.h>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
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

// Every keystroke of typing these words, the field cleared between words; the counters give the median and
// the slowest keystrokes over all rounds.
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
    std::vector<double> times;
    qsizetype next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        sidebar.setSearchText(keystrokes.at(next));
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        next = (next + 1) % keystrokes.size();
    }
    sidebar.setSearchText(QString());
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
    state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_SearchKeystrokeTyping)->Unit(benchmark::kMillisecond)->Iterations(35 * 6);

// A query pasted at once that no article holds: every title and summary is read.
void BM_SearchFreshQueryNoMatch(benchmark::State &state)
{
    SidebarModel &sidebar = *loaded().sidebar;
    int round = 0;
    for (auto _ : state) {
        sidebar.setSearchText(QStringLiteral("zebra %1 crossing").arg(round++));
        state.PauseTiming();
        sidebar.setSearchText(QString());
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
