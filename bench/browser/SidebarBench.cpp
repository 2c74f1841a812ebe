// The sidebar over a library of 100,000 articles of realistic size (1.5 KB summaries, 500 hosts, 300 tags):
//   sidebar_bench [benchmark options]  one search keystroke (filtering and the model update): typing words
//                                      letter by letter, and a fresh query that matches nothing (a full
//                                      scan);
//   sidebar_bench --first-frame        the time to the window's first frame with the sidebar over that
//                                      library, and to the groups being shown, in milliseconds.
#include "app/AppData.h"
#include "app/SymbolImageProvider.h"
#include "browser/SidebarModel.h"
#include "library/ArticleCache.h"
#include "library/ArticleSchema.h"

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
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstring>

Q_IMPORT_QML_PLUGIN(Brevora_AppPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_BrowserPlugin)

using namespace brevora;

namespace {

constexpr int libraryArticles = 100000;

QString words(QRandomGenerator &random, int bytes)
{
    static const QStringList vocabulary =
        QStringLiteral(
            "the of model data system research city market team language energy water policy study "
            "design network health player season court music film history science school company "
            "growth climate ocean planet budget vote orbit vaccine harvest bridge")
            .split(u' ');
    QString text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += vocabulary.at(random.bounded(int(vocabulary.size()))) + u' ';
    }
    return text;
}

// Made once and kept between runs.
QString library()
{
    const QString folder = QStringLiteral(BREVORA_BENCH_DATA_DIR "/sidebar-%1").arg(libraryArticles);
    const QString file = folder + QStringLiteral("/db.sqlite3");
    if (QFileInfo::exists(file)) {
        return folder;
    }
    QDir().mkpath(folder);
    auto db = SqliteConnection::open(file).value();
    db->execute(ArticleSchema::createTableStatement);
    db->execute(QStringLiteral("PRAGMA user_version = 1"));
    db->execute(QStringLiteral("BEGIN"));
    QRandomGenerator random(7);
    const QStringList categories{QStringLiteral("Science"),  QStringLiteral("Technology"),
                                 QStringLiteral("Business"), QStringLiteral("Health"),
                                 QStringLiteral("Sports"),   QStringLiteral("Entertainment")};
    const QString page = words(random, 8 * 1024);
    for (int number = 0; number < libraryArticles; ++number) {
        QStringList tags;
        for (int t = 2 + random.bounded(4); t > 0; --t) {
            tags.append(QStringLiteral("tag%1").arg(random.bounded(300)));
        }
        SqliteStatement row = db->prepare(QStringLiteral("INSERT INTO articles VALUES (?, ?, ?, ?, ?, ?, ?, "
                                                         "'2024-01-01T00:00:00.000', ?, 0, ?)"))
                                  .value();
        row.bind(1, QStringLiteral("https://www.host%1.example/articles/%2").arg(number % 500).arg(number))
            .bind(2, QStringLiteral("www.host%1.example").arg(number % 500))
            .bind(3, QStringLiteral("Article number %1 about ").arg(number) + words(random, 60))
            .bind(4, page)
            .bind(5, QStringLiteral("**Summary %1** ").arg(number) + words(random, 1536))
            .bind(6, categories.at(random.bounded(int(categories.size()))))
            .bind(7, QStringLiteral("AI"))
            .bind(8, joinTags(tags))
            .bind(9, qint64(random.bounded(10) == 0));
        row.run();
    }
    db->execute(QStringLiteral("COMMIT"));
    return folder;
}

struct LoadedSidebar
{
    ArticleCache store{library(), nullptr};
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
    QFile::link(library() + QStringLiteral("/db.sqlite3"),
                data.path() + QStringLiteral("/Brevora/db.sqlite3"));
    qputenv("XDG_DATA_HOME", data.path().toUtf8());

    QElapsedTimer clock;
    clock.start();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Brevora.Browser\n"
                                      "ApplicationWindow { width: 1200; height: 800; visible: true\n"
                                      "  Sidebar { width: 260; height: parent.height } }"));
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
    QObject::connect(&ArticleCache::shared(), &ArticleCache::articlesByCategoryChanged, window, [&] {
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
