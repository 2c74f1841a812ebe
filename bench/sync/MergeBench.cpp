// A library of 100,000 articles of realistic size (see BenchLibrary) arriving on a new machine: another
// machine's snapshot in the sync folder is merged into an empty library by the sync's own thread, as at the
// first start with a shared folder. Reported: the time until the merge is done (target 60 s), the longest
// the main thread's event loop was held up meanwhile (the window stays responsive: the merge never runs
// there), and the longest a read of the store waited behind a merge step (what a click in the window
// waits).
//   merge_bench [count]
#include "BenchLibrary.h"
#include "LoadAverage.h"

#include "library/ArticleCache.h"
#include "settings/Settings.h"
#include "settings/SyncContainer.h"
#include "sync/ChangeLogFolder.h"
#include "sync/LibrarySync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace brevora;

namespace {

const QString sourceMachine = QStringLiteral("00000000000000a1");

void report(const char *what, double value, const char *unit, double target)
{
    std::printf("%-52s %10.2f %-3s target %8.2f  ratio %.2f  load %s\n", what, value, unit, target,
                value / target, qPrintable(bench::loadAverage()));
}

// A sync folder holding another machine's snapshot of the bench library, made once and kept.
QString syncFolderWithSnapshot(int count)
{
    const QString folder = QStringLiteral(BREVORA_BENCH_DATA_DIR "/sync-%1").arg(count);
    const QString machine =
        ChangeLogFolder::changesFolder(folder + u'/' + ArticleCache::identifier) + u'/' + sourceMachine;
    if (!ChangeLogFolder(machine).segments().isEmpty()) {
        return folder;
    }
    ArticleCache source(bench::benchLibrary(QStringLiteral("library"), count), nullptr);
    ChangeLogFolder log(machine);
    qint64 time = 1765000000000;
    const Status<> written = log.write(true, [&](QIODevice &device) -> Status<> {
        return source.forEachArticle([&](const Article &article) -> Status<> {
            const StoredArticle stored{article, false};
            for (FieldGroup group : {FieldGroup::content, FieldGroup::favorite, FieldGroup::deleted}) {
                device.write(
                    ChangeRecord::of(article.url, group, Clock{++time, sourceMachine}, stored).toLine() +
                    '\n');
            }
            return Done{};
        });
    });
    if (!written) {
        std::fprintf(stderr, "cannot write the snapshot: %s\n", qPrintable(written.error().description));
        std::exit(1);
    }
    return folder;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString syncFolder = syncFolderWithSnapshot(count);
    qint64 logBytes = 0;
    const QString machine =
        ChangeLogFolder::changesFolder(syncFolder + u'/' + ArticleCache::identifier) + u'/' + sourceMachine;
    for (const ChangeLogFolder::Segment &segment : ChangeLogFolder(machine).segments()) {
        logBytes += segment.size;
    }
    std::printf("merge bench: %d articles, change log %.0f MB\n", count, double(logBytes) / 1e6);

    QTemporaryDir home(QStringLiteral(BREVORA_BENCH_DATA_DIR "/merge-home-XXXXXX"));
    const QString documents = home.path() + QStringLiteral("/Documents");
    QDir().mkpath(documents);
    Settings settings(home.path() + QStringLiteral("/Brevora.conf"));
    settings.setSyncFolder(syncFolder);
    platform::SyncContainer container(settings);
    ArticleCache store(documents, &container);

    // The main thread's loop ticks every 10 ms; a read of the store every 20 ms from a thread of its own.
    qint64 longestTick = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestTick = std::max(longestTick, sinceTick.restart()); });
    std::atomic<bool> merging = true;
    std::atomic<qint64> longestRead = 0;
    std::thread reader([&] {
        const QString url = bench::benchArticleUrl(1);
        while (merging) {
            QElapsedTimer read;
            read.start();
            std::ignore = store.findArticle(url);
            longestRead = std::max<qint64>(longestRead, read.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    QElapsedTimer elapsed;
    elapsed.start();
    sinceTick.start();
    ticker.start(10);
    const double cpuStart = double(std::clock()) / CLOCKS_PER_SEC;
    LibrarySync sync(store, &container, LibrarySync::prepare(store, documents));
    QObject::connect(&sync, &LibrarySync::merged, &application, &QCoreApplication::quit);
    application.exec();
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    merging = false;
    reader.join();
    ticker.stop();

    std::printf("  (processor time %.1f s; %lld articles in the library)\n",
                double(std::clock()) / CLOCKS_PER_SEC - cpuStart, qlonglong(store.articleKeys().size()));
    report("merge of a new machine's whole library", seconds, "s", 60);
    report("longest main-thread stall meanwhile", double(longestTick), "ms", 100);
    report("longest wait of a store read meanwhile", double(longestRead), "ms", 500);
    return 0;
}
