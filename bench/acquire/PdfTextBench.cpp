// Text extraction of a 100-page PDF (45 lines a page under a running head and a page number, words split
// at line ends), per page: the whole read (Poppler's words in reading order, running heads and feet
// dropped, split words joined, title chosen) against the reference, Poppler's own plain text of every page
// (Page::text) from the same document bytes. Each figure is the median CPU time of its repetitions, printed
// with the ratio and the load average when it was measured.
#include "acquire/PdfText.h"
#include "LoadAverage.h"
#include "tests/support/TinyPdf.h"

#include <benchmark/benchmark.h>
#include <poppler-qt6.h>

#include <QFile>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int pageCount = 100;
constexpr int linesPerPage = 45;

const QByteArray &document()
{
    static const QByteArray bytes = [] {
        brevora::test::TinyPdf pdf;
        pdf.title = QStringLiteral("A Survey of Owls");
        for (int page = 1; page <= pageCount; ++page) {
            QStringList lines{QStringLiteral("Owl Survey Quarterly, Volume 12")};
            for (int line = 0; line < linesPerPage; ++line) {
                lines.append(
                    line % 5 == 4
                        ? QStringLiteral("their hearing is so fine that they hunt by sound al-")
                        : QStringLiteral("one in the dark of the forest, and owls of %1 kinds nest here")
                              .arg(page * 100 + line));
            }
            lines.append(QStringLiteral("Page %1 of %2").arg(page).arg(pageCount));
            pdf.pages.append(lines);
        }
        return pdf.bytes();
    }();
    return bytes;
}

void popplerPlainText(benchmark::State &state)
{
    for (auto _ : state) {
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(document());
        QString text;
        for (int index = 0; index < pdf->numPages(); ++index) {
            text += pdf->page(index)->text(QRectF());
        }
        benchmark::DoNotOptimize(text);
    }
}

void extractPdfText(benchmark::State &state)
{
    for (auto _ : state) {
        auto read = brevora::extractPdfText(document());
        if (!read) {
            state.SkipWithError(read.error().description.toUtf8().constData());
        }
        benchmark::DoNotOptimize(read);
    }
}

constexpr int repetitions = 9;
BENCHMARK(popplerPlainText)->Unit(benchmark::kMillisecond)->Repetitions(repetitions);
BENCHMARK(extractPdfText)->Unit(benchmark::kMillisecond)->Repetitions(repetitions);

// Keeps each benchmark's median CPU time, and the load when it was reported, so that the ratio comes from
// this same run.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
                loads[run.run_name.function_name] = brevora::bench::loadAverage().toStdString();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
    std::map<std::string, std::string> loads;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("document: %d pages, %.2f MB\n", pageCount, double(document().size()) / 1e6);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto &medians = reporter.medians;
    if (medians.count("extractPdfText") && medians.count("popplerPlainText")) {
        const double read = medians.at("extractPdfText");
        const double reference = medians.at("popplerPlainText");
        std::printf("median extractPdfText: %.3f ms a page of CPU time (load %s)\n", read / pageCount,
                    reporter.loads.at("extractPdfText").c_str());
        std::printf("median Poppler plain text: %.3f ms a page of CPU time (load %s)\n",
                    reference / pageCount, reporter.loads.at("popplerPlainText").c_str());
        std::printf("extractPdfText / Poppler plain text: %.3f\n", read / reference);
    }
    return 0;
}
