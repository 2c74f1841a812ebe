// Import and export on a library of 100,000 articles of realistic size (see benchLibrary):
// - import of a 10,000-link bookmark file (parse, one transaction, groupings), run on the thread pool as the
//   window runs it, while the main thread, with the sidebar over the library, ticks a 4 ms timer: the longest
//   gap between ticks beyond the interval is the longest stall a frame would have waited through, set beside
//   that of one ordinary save (which regroups the library and updates the sidebar as every write does);
// - export of every article to Brevora's JSON file, with the growth of the resident set's peak over its
//   size before the export.
// Each figure is the median of its repetitions, printed with its ratio to the target and the load average
// when it was measured. The imported links are deleted again after each repetition, so the library stays
// the same for the next run.
#include "BenchLibrary.h"
#include "LoadAverage.h"

#include "exchange/ExportFormat.h"
#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"
#include "library/ArticleCache.h"
#include "library/SqliteConnection.h"
#include "ui/browser/SidebarModel.h"
#include "ui/common/AppData.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace brevora;

namespace {

constexpr int libraryArticles = 100000;
constexpr int importedLinks = 10000;
constexpr double importTargetSeconds = 2.0;
constexpr double stallTargetMs = 50.0;
constexpr double exportTargetSeconds = 10.0;
constexpr double exportMemoryTargetMiB = 100.0;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 == 1 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

qint64 statusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

// From here on VmHWM counts the peak since now.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) {
        clearRefs.write("5");
    }
}

void print(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QString bookmarkFile(const QString &folder)
{
    const QString path = folder + QStringLiteral("/bookmarks.html");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    QTextStream out(&file);
    out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    for (int i = 0; i < importedLinks; ++i) {
        out << "<DT><A HREF=\"https://imported" << i % 700 << ".example/read/" << i << "\" ADD_DATE=\""
            << 1600000000 + i * 60 << "\" TAGS=\"saved,topic" << i % 40 << "\">Saved link number " << i
            << "</A>\n";
    }
    out << "</DL><p>\n";
    return path;
}

template <typename T>
T runOnPool(const std::function<T()> &job)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(job));
    loop.exec();
    return watcher.result();
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

void benchExport(ArticleCache &store, const QString &folder)
{
    QList<double> seconds;
    QList<double> growthMiB;
    for (int round = 0; round < 3; ++round) {
        const QString target = folder + QStringLiteral("/export.json");
        const qint64 idleKiB = statusKiB("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const Result<qsizetype> written = exportLibraryTo(store, ExportFormat::json, target);
        seconds.append(double(timer.nsecsElapsed()) / 1e9);
        growthMiB.append(double(statusKiB("VmHWM:") - idleKiB) / 1024.0);
        if (!written || written.value() != libraryArticles) {
            qFatal("the export failed");
        }
        print(QStringLiteral("  export round %1: %2 s, peak +%3 MiB, %4 MiB written, load %5")
                  .arg(round + 1)
                  .arg(seconds.last(), 0, 'f', 2)
                  .arg(growthMiB.last(), 0, 'f', 1)
                  .arg(double(QFile(target).size()) / 1048576.0, 0, 'f', 0)
                  .arg(bench::loadAverage()));
        QFile::remove(target);
    }
    print(QStringLiteral("export of %1 articles to JSON: median %2 s, %3 of the %4 s target (load %5)")
              .arg(libraryArticles)
              .arg(median(seconds), 0, 'f', 2)
              .arg(median(seconds) / exportTargetSeconds, 0, 'f', 2)
              .arg(exportTargetSeconds)
              .arg(bench::loadAverage()));
    print(QStringLiteral("export peak memory above idle: median %1 MiB, %2 of the %3 MiB target (load %4)")
              .arg(median(growthMiB), 0, 'f', 1)
              .arg(median(growthMiB) / exportMemoryTargetMiB, 0, 'f', 2)
              .arg(exportMemoryTargetMiB)
              .arg(bench::loadAverage()));
}

// Runs the job on the thread pool while the main thread ticks a 4 ms timer, and lets what the job hands the
// main thread (the groupings, the sidebar's update) arrive; the longest gap between ticks beyond the
// interval.
double longestStallDuring(const std::function<void()> &job)
{
    constexpr int interval = 4;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticks.start(interval);
    runOnPool<bool>([&job] {
        job();
        return true;
    });
    settle(1500);
    ticks.stop();
    return double(std::max<qint64>(0, longestGap - interval));
}

void benchImport(ArticleCache &store, const QString &folder)
{
    AppData appData{nullptr};
    SidebarModel sidebar(store, appData);
    while (!sidebar.searchIndexIsComplete()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    settle(1000);
    // The reference: one ordinary save, which regroups the library and updates the sidebar as any write does.
    QList<double> saveStalls;
    for (int round = 0; round < 5; ++round) {
        const QString url = bench::benchArticleUrl(round * 997);
        saveStalls.append(longestStallDuring([&store, &url, round] {
            Article article = *store.findArticle(url);
            article.title = QStringLiteral("Retitled %1").arg(round);
            store.saveArticle(url, article);
        }));
        print(QStringLiteral("  one save, round %1: longest main-thread stall %2 ms, load %3")
                  .arg(round + 1)
                  .arg(saveStalls.last(), 0, 'f', 0)
                  .arg(bench::loadAverage()));
    }

    const QString file = bookmarkFile(folder);
    auto db = SqliteConnection::open(store.databasePath()).value();
    QList<double> seconds;
    QList<double> stalls;
    for (int round = 0; round < 5; ++round) {
        const qint64 lastRowid = db->integerValue(QStringLiteral("SELECT max(rowid) FROM articles")).value();
        double took = 0;
        bool added = false;
        stalls.append(longestStallDuring([&] {
            QElapsedTimer timer;
            timer.start();
            const Result<LibraryImportReport> report = importFileIntoLibrary(store, file);
            took = double(timer.nsecsElapsed()) / 1e9;
            added = report && report.value().counts.added == importedLinks;
        }));
        seconds.append(took);
        if (!added) {
            qFatal("the import failed");
        }
        print(QStringLiteral("  import round %1: %2 s, longest main-thread stall %3 ms, load %4")
                  .arg(round + 1)
                  .arg(seconds.last(), 0, 'f', 3)
                  .arg(stalls.last(), 0, 'f', 0)
                  .arg(bench::loadAverage()));
        if (!db->execute(QStringLiteral("DELETE FROM articles WHERE rowid > %1").arg(lastRowid))) {
            qFatal("cannot take the imported links out again");
        }
        runOnPool<bool>([&store] {
            store.refreshGroupings();
            return true;
        });
        settle(3000);
    }
    print(QStringLiteral("import of %1 links into %2 articles: median %3 s, %4 of the %5 s target (load %6)")
              .arg(importedLinks)
              .arg(libraryArticles)
              .arg(median(seconds), 0, 'f', 3)
              .arg(median(seconds) / importTargetSeconds, 0, 'f', 2)
              .arg(importTargetSeconds)
              .arg(bench::loadAverage()));
    print(QStringLiteral(
              "longest main-thread stall during an import: median %1 ms, worst %2 ms, %3 of the %4 ms "
              "target, %5 times that of one save (median %6 ms) (load %7)")
              .arg(median(stalls), 0, 'f', 0)
              .arg(*std::max_element(stalls.begin(), stalls.end()), 0, 'f', 0)
              .arg(median(stalls) / stallTargetMs, 0, 'f', 2)
              .arg(stallTargetMs)
              .arg(median(stalls) / std::max(1.0, median(saveStalls)), 0, 'f', 2)
              .arg(median(saveStalls), 0, 'f', 0)
              .arg(bench::loadAverage()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool all = arguments.isEmpty();
    QTemporaryDir folder;
    const QString library = bench::benchLibrary(QStringLiteral("library"), libraryArticles);
    // Links a run stopped in the middle of an import left behind go first: the library is the generated one.
    if (!SqliteConnection::open(library + QStringLiteral("/db.sqlite3"))
             .value()
             ->execute(QStringLiteral("DELETE FROM articles WHERE rowid > %1").arg(libraryArticles))) {
        qFatal("cannot restore the bench library");
    }
    ArticleCache store(library, nullptr);
    store.refreshGroupings();
    settle(500);
    print(QStringLiteral("library of %1 articles ready (load %2)")
              .arg(libraryArticles)
              .arg(bench::loadAverage()));
    if (all || arguments.contains(QStringLiteral("export"))) {
        benchExport(store, folder.path());
    }
    if (all || arguments.contains(QStringLiteral("import"))) {
        benchImport(store, folder.path());
    }
    return 0;
}
