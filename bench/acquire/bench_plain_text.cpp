// Plain-text conversion over the real pages of the corpus, against gumbo's bare parse of the
// same bytes: what the text walk (and the QString round trip) adds to parsing.
#include "text/GumboDocument.h"
#include "text/PlainText.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Page
{
    QString text;
    QByteArray utf8;
};

// The pages are loaded once on the first call and kept in a function-local static, so later calls
// inside the timed loops do no file reading.
const std::vector<Page> &corpusPages()
{
    static const std::vector<Page> pages = [] {
        std::vector<Page> loaded;
        const QDir corpus(QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));
        for (const QString &name : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(corpus.filePath(name + QStringLiteral("/source.html")));
            if (file.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(file.readAll());
                // The UTF-8 bytes are re-encoded from the decoded text, so gumbo parses exactly
                // the content that htmlToPlainText receives as a QString.
                loaded.push_back({text, text.toUtf8()});
            }
        }
        return loaded;
    }();
    return pages;
}

// Summed anew on each call; used for the bytes-per-second figures and the printed corpus size.
int64_t corpusBytes()
{
    int64_t total = 0;
    for (const Page &page : corpusPages()) {
        total += page.utf8.size();
    }
    return total;
}

// Each iteration parses and frees every page, so the freeing of the tree is timed along with the
// parse.
void parseWith(benchmark::State &state, const GumboOptions &options)
{
    for (auto _ : state) {
        for (const Page &page : corpusPages()) {
            GumboOutput *output =
                gumbo_parse_with_options(&options, page.utf8.constData(), std::size_t(page.utf8.size()));
            benchmark::DoNotOptimize(output);
            gumbo_destroy_output(&options, output);
        }
    }
    // Bytes per iteration times the iteration count, so the library can report a throughput.
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

// The reference: gumbo_parse and gumbo_destroy_output as they come.
void gumboBareParse(benchmark::State &state)
{
    parseWith(state, kGumboDefaultOptions);
}

// The parse with the options the program uses (parse errors not recorded).
void gumboParseProgramOptions(benchmark::State &state)
{
    parseWith(state, brevora::GumboDocument::options());
}

void htmlToPlainText(benchmark::State &state)
{
    for (auto _ : state) {
        for (const Page &page : corpusPages()) {
            auto text = brevora::htmlToPlainText(page.text);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

// Nine repetitions give the median aggregate that MedianReporter picks up.
constexpr int repetitions = 9;
BENCHMARK(gumboBareParse)->Unit(benchmark::kMillisecond)->Repetitions(repetitions);
BENCHMARK(gumboParseProgramOptions)->Unit(benchmark::kMillisecond)->Repetitions(repetitions);
BENCHMARK(htmlToPlainText)->Unit(benchmark::kMillisecond)->Repetitions(repetitions);

// Keeps the median CPU time of each benchmark so the ratios come from this same run; CPU time
// (single-threaded work) stays meaningful on a machine shared with other jobs.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The adjusted CPU time is in each benchmark's unit, milliseconds here, which is
                // why the figures are divided by 1e3 below.
                medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Calling corpusPages here loads the corpus before any benchmark starts, so the loading is
    // never timed.
    std::printf("corpus: %zu pages, %.2f MB\n", corpusPages().size(), double(corpusBytes()) / 1e6);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto &medians = reporter.medians;
    // A benchmark left out by a filter has no median, and then no ratios are printed.
    if (medians.count("htmlToPlainText") && medians.count("gumboBareParse") &&
        medians.count("gumboParseProgramOptions")) {
        const double megabytes = double(corpusBytes()) / 1e6;
        const double conversion = medians.at("htmlToPlainText");
        // For example 5 MB converted in a median of 250 ms of CPU time gives 5 / 0.25 = 20 MB/s.
        std::printf("median htmlToPlainText: %.1f MB/s of CPU time\n", megabytes / (conversion / 1e3));
        std::printf("median gumbo bare parse: %.1f MB/s of CPU time\n",
                    megabytes / (medians.at("gumboBareParse") / 1e3));
        std::printf("htmlToPlainText / gumbo bare parse: %.3f\n", conversion / medians.at("gumboBareParse"));
        std::printf("htmlToPlainText / gumbo parse with the same options: %.3f\n",
                    conversion / medians.at("gumboParseProgramOptions"));
    }
    return 0;
}
