// The store on libraries of 1,000, 10,000 and 100,000 articles of realistic size (8 KB page text, 1.5 KB
// summary, 500 hosts, 300 tags): one saveArticle with its three grouping refreshes against the naive rebuild
// (every live address looked up on its own, three times) in the same run; one save of an article that a
// model answer gave 20,000 tags; start-up (open and first groupings), first with no listing in the caches
// folder (the first start, which reads the table, through its listing index) and then with the listing the
// store keeps there, its CPU time that of every thread (a full read has helper threads); one write of a row
// alone, with and without the listing index; and the heap the groupings hold.
#include "BenchLibrary.h"
#include "NaiveGroupings.h"

#include "library/ArticleCache.h"
#include "library/ArticleRows.h"
#include "library/ArticleSchema.h"
#include "library/ListingFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <malloc.h>

#include <tuple>

using namespace brevora;

namespace {

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void BM_SaveArticle(benchmark::State &state)
{
    const int count = int(state.range(0));
    ArticleCache store(bench::benchLibrary(QStringLiteral("library"), count), nullptr);
    store.refreshGroupings();
    QCoreApplication::processEvents();
    QRandomGenerator random(1);
    for (auto _ : state) {
        state.PauseTiming();
        const QString url = bench::benchArticleUrl(random.bounded(count));
        std::optional<Article> article = store.findArticle(url);
        article->title = QStringLiteral("Retitled %1").arg(random.generate());
        article->category = random.bounded(2) == 0 ? QStringLiteral("Science") : QStringLiteral("Business");
        state.ResumeTiming();
        store.saveArticle(url, *article);
        QCoreApplication::processEvents(); // the delivery to the main thread
    }
}

// One save of an article whose model answer held state.range(1) distinct tags, into the library of
// state.range(0) articles where the article had its few ordinary tags; the article gets them back between
// saves and after the run.
void BM_SaveArticleWithManyTags(benchmark::State &state)
{
    const int count = int(state.range(0));
    ArticleCache store(bench::benchLibrary(QStringLiteral("library"), count), nullptr);
    store.refreshGroupings();
    QCoreApplication::processEvents();
    const QString url = bench::benchArticleUrl(count / 2);
    const Article ordinary = *store.findArticle(url);
    Article tagged = ordinary;
    for (int tag = 0; tag < state.range(1); ++tag) {
        tagged.tags.append(QStringLiteral("answer tag %1").arg(tag));
    }
    for (auto _ : state) {
        state.PauseTiming();
        store.saveArticle(url, ordinary);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        store.saveArticle(url, tagged);
        QCoreApplication::processEvents();
    }
    state.counters["tags"] = double(store.currentGroupings().byTag->size());
    store.saveArticle(url, ordinary);
}

void BM_NaiveRebuild(benchmark::State &state)
{
    ArticleCache store(bench::benchLibrary(QStringLiteral("library"), int(state.range(0))), nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(test::naiveGroupings(store));
    }
}

QString listingFolder()
{
    return QStringLiteral(BREVORA_BENCH_DATA_DIR "/listings");
}

// Opens the store on the library of state.range(0) articles and files them, with or without a listing left
// by the previous start.
void startUp(benchmark::State &state, bool withListing)
{
    const QString folder = bench::benchLibrary(QStringLiteral("library"), int(state.range(0)));
    const QString listing = ListingFile::pathFor(listingFolder(), folder + QStringLiteral("/db.sqlite3"));
    if (withListing) {
        // A start without a listing leaves one (closing the store writes it at the latest).
        ArticleCache(folder, nullptr, listingFolder()).refreshGroupings();
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!withListing) {
            QFile::remove(listing);
        }
        state.ResumeTiming();
        auto store = std::make_unique<ArticleCache>(folder, nullptr, listingFolder());
        store->refreshGroupings();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(store->articlesByCategory().size());
        // Closing the store is not part of starting it.
        state.PauseTiming();
        if (store->indexSource() !=
            (withListing ? ArticleCache::IndexSource::listing : ArticleCache::IndexSource::table)) {
            state.SkipWithError("the groupings did not come from where this benchmark expects");
        }
        store.reset();
        state.ResumeTiming();
    }
}

// The store without a listing folder: every start reads the table.
void BM_StartUpWithoutListing(benchmark::State &state)
{
    const QString folder = bench::benchLibrary(QStringLiteral("library"), int(state.range(0)));
    for (auto _ : state) {
        auto store = std::make_unique<ArticleCache>(folder, nullptr);
        store->refreshGroupings();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(store->articlesByCategory().size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void BM_StartUpFirst(benchmark::State &state)
{
    startUp(state, false);
}

void BM_StartUpWithListing(benchmark::State &state)
{
    startUp(state, true);
}

// The write alone (one read's fields over an existing row, no groupings) on the library of state.range(0)
// articles, with the listing index (state.range(1) = 1) and without it (0), to show what keeping the index
// costs a write. The index is put back after the run without it.
void BM_WriteRow(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool withIndex = state.range(1) != 0;
    const QString file =
        bench::benchLibrary(QStringLiteral("library"), count) + QStringLiteral("/db.sqlite3");
    std::shared_ptr<SqliteConnection> db = SqliteConnection::open(file).value();
    const QString dropIndex =
        QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(ArticleSchema::listingIndexName);
    if (!(withIndex ? ArticleSchema::ensureListingIndex(*db) : db->execute(dropIndex))) {
        state.SkipWithError("could not set up the listing index");
        return;
    }
    ArticleRows rows(*db);
    QRandomGenerator random(2);
    for (auto _ : state) {
        state.PauseTiming();
        const QString url = bench::benchArticleUrl(random.bounded(count));
        std::optional<Article> article = rows.liveRow(url).value();
        // A title no earlier run wrote: a row written with the bytes it already holds leaves every page
        // clean, and its commit then writes and syncs nothing.
        article->title = QStringLiteral("Retitled %1").arg(QRandomGenerator::global()->generate64());
        article->category = random.bounded(2) == 0 ? QStringLiteral("Science") : QStringLiteral("Business");
        article->tags = QStringList{QStringLiteral("tag%1").arg(random.bounded(300))};
        const QString host = article->host;
        state.ResumeTiming();
        if (!rows.save(url, *article, host, readArticleFields)) {
            state.SkipWithError("the write failed");
            return;
        }
    }
    state.counters["listing_index"] = withIndex ? 1 : 0;
    if (!withIndex) {
        std::ignore = ArticleSchema::ensureListingIndex(*db);
    }
}

// Heap held by the groupings (the published dictionaries and what they share), measured once.
void BM_GroupingsMemory(benchmark::State &state)
{
    ArticleCache store(bench::benchLibrary(QStringLiteral("library"), int(state.range(0))), nullptr);
    size_t before = 0;
    size_t after = 0;
    for (auto _ : state) {
        before = heapInUse();
        store.refreshGroupings();
        QCoreApplication::processEvents();
        after = heapInUse();
    }
    state.counters["groupings_MB"] = double(after - before) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_WriteRow)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveArticle)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveArticleWithManyTags)
    ->Args({10000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NaiveRebuild)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NaiveRebuild)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUpWithoutListing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUpFirst)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUpWithListing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GroupingsMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
