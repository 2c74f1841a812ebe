// The full-text index on a generated library of 100,000 articles of realistic size (8 KB page text, 1.5 KB
// summary; pass another count as the first argument): building it from nothing, one save with the index kept
// in step against one without, searches of 50 snippets (one word, prefix, phrase, narrowed), and the index's
// size against the text it covers. Each figure is printed with its target, the ratio to it, and the load.
#include "LoadAverage.h"
#include "SearchBenchLibrary.h"

#include "library/ArticleCache.h"
#include "library/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace brevora;

namespace {

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values.at(at);
}

void report(const char *what, double value, const char *unit, double target)
{
    std::printf("%-44s %10.2f %-3s target %8.2f  ratio %.2f  load %s\n", what, value, unit, target,
                value / target, qPrintable(bench::loadAverage()));
    std::fflush(stdout);
}

// Seconds of processor time the whole process has used: on a loaded machine the wall-clock figures grow with
// the load, this one much less.
double processorSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double elapsedMs(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds of each save of an article of realistic size, with or without the index kept (and then
// waited for).
std::vector<double> saveTimes(ArticleCache &store, int count, bool withIndex)
{
    QRandomGenerator random(withIndex ? 3 : 4);
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) {
        const int number = int(random.bounded(count));
        const QString url =
            QStringLiteral("https://www.host%1.example/articles/%2").arg(number % 500).arg(number);
        std::optional<Article> article = store.findArticle(url);
        if (!article) {
            qFatal("no article at %s", qPrintable(url));
        }
        article->title = QStringLiteral("Retitled %1 ").arg(random.generate()) + article->title;
        QElapsedTimer timer;
        timer.start();
        store.saveArticle(url, *article);
        if (withIndex) {
            store.waitForSearchIndex();
        }
        times.push_back(elapsedMs(timer));
        QCoreApplication::processEvents();
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString documents = bench::searchBenchLibrary(count);
    const QString libraryFile = documents + QStringLiteral("/db.sqlite3");
    QTemporaryDir caches(QStringLiteral(BREVORA_BENCH_DATA_DIR "/search-caches-XXXXXX"));
    std::printf("search bench: %d articles, library %.0f MB\n", count,
                double(QFileInfo(libraryFile).size()) / 1e6);

    ArticleCache store(documents, nullptr);
    store.refreshGroupings();
    QCoreApplication::processEvents();

    // Without the index first, then with it.
    const double saveWithout = percentile(saveTimes(store, count, false), 0.5);

    QElapsedTimer build;
    build.start();
    const double buildStart = processorSeconds();
    store.keepSearchIndex(caches.path());
    store.waitForSearchIndex();
    std::printf("  (processor time %.1f s)\n", processorSeconds() - buildStart);
    report("building the index from nothing", double(build.nsecsElapsed()) / 1e9, "s", 90);

    const double saveWith = percentile(saveTimes(store, count, true), 0.5);
    std::printf("one save: median %.2f ms without the index, %.2f ms with it\n", saveWithout, saveWith);
    report("one save: more with the index in step", saveWith - saveWithout, "ms", 5);

    const QStringList &vocabulary = bench::searchVocabulary();
    QRandomGenerator random(11);
    // Words of middle rank: each is in thousands of articles, so every search fills its 50 snippets.
    const auto word = [&] { return vocabulary.at(200 + random.bounded(1800)); };
    const struct
    {
        const char *name;
        std::function<QString()> query;
    } kinds[] = {
        {"search, one word, 50 snippets: p95", [&] { return word(); }},
        {"search, prefix, 50 snippets: p95", [&] { return word().left(4) + QLatin1Char('*'); }},
        {"search, phrase, 50 snippets: p95",
         [&] {
             return QLatin1Char('"') + vocabulary.at(random.bounded(5)) + QLatin1Char(' ') +
                    vocabulary.at(random.bounded(5)) + QLatin1Char('"');
         }},
        {"search, narrowed, 50 snippets: p95", [&] { return word() + QStringLiteral(" category:science"); }},
    };
    for (const auto &kind : kinds) {
        std::vector<double> times;
        const double searchStart = processorSeconds();
        qsizetype fewest = 50;
        for (int i = 0; i < 60; ++i) {
            const QString query = kind.query();
            QElapsedTimer timer;
            timer.start();
            const Result<std::vector<SearchHit>> hits = store.search(query, 50);
            times.push_back(elapsedMs(timer));
            if (!hits) {
                qFatal("search failed: %s", qPrintable(hits.error().description));
            }
            fewest = std::min(fewest, qsizetype(hits.value().size()));
        }
        std::printf("  (median %.2f ms; processor time %.2f ms a search; fewest hits %lld)\n",
                    percentile(times, 0.5), (processorSeconds() - searchStart) * 1000 / double(times.size()),
                    qint64(fewest));
        report(kind.name, percentile(times, 0.95), "ms", 20);
    }

    auto db = SqliteConnection::open(libraryFile).value();
    const double text =
        double(db->integerValue(
                     QStringLiteral("SELECT sum(length(CAST(title AS BLOB)) + length(CAST(tags AS BLOB)) + "
                                    "length(CAST(summary AS BLOB)) + length(CAST(article AS BLOB)) + "
                                    "length(CAST(host AS BLOB))) FROM articles WHERE isDeleted = 0"))
                   .valueOr(1));
    const double index = double(store.searchIndexSize());
    std::printf("index %.0f MB for %.0f MB of text\n", index / 1e6, text / 1e6);
    report("index size against text size", index / text, "x", 0.6);
    return 0;
}
