// The reader re-renders its text for every streamed piece of a summary and for every keystroke in
// the search field. These benchmarks time both for a 2,000-word summary (the last and most expensive
// pieces), alone and with the layout the view then needs. The reference is Qt's own Markdown reader
// showing the same text in one parse (QTextDocument::setMarkdown, raw HTML off), timed in the same run.
//
// Run: build/bin/reading_text_bench (prints the median of 15 repetitions of each).

#include "ui/reading/ReaderText.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

namespace {

constexpr int summaryWords = 2000;

// A summary shaped like the model's: a bold title, paragraphs with bold key words, some bullet lists.
QString summaryText(int words)
{
    static const QStringList vocabulary =
        QStringLiteral(
            "the study finds that reading habits change when people use assistants which summarize long "
            "articles into short notes and researchers measured attention memory and comprehension across "
            "several groups of readers over twelve weeks with mixed but encouraging results overall")
            .split(u' ');
    QString text = QStringLiteral("**How Reading Assistants Change Attention**\n\n");
    int written = 0;
    int paragraph = 0;
    while (written < words) {
        const bool list = paragraph % 4 == 3;
        const int lines = list ? 4 : 1;
        const int wordsPerLine = list ? 12 : 70;
        for (int line = 0; line < lines && written < words; ++line) {
            if (list) {
                text += QStringLiteral("- ");
            }
            for (int w = 0; w < wordsPerLine && written < words; ++w, ++written) {
                const QString &word = vocabulary.at(written % vocabulary.size());
                text += (written % 7 == 3) ? QStringLiteral("**") + word + QStringLiteral("**") : word;
                text += (w + 1 == wordsPerLine) ? QStringLiteral(".") : QStringLiteral(" ");
            }
            text += u'\n';
        }
        text += u'\n';
        ++paragraph;
    }
    return text;
}

const QString &summary()
{
    static const QString text = summaryText(summaryWords).trimmed();
    return text;
}

// The text after the next streamed piece: a few more characters on the last line.
const QString &summaryWithNextPiece()
{
    static const QString text = summary() + QStringLiteral(" next");
    return text;
}

constexpr qreal lineSpace = 12;
constexpr qreal readerWidth = 560;

// One streamed piece: only the last line changed since the previous render.
void ReaderTextStreamedPiece(benchmark::State &state)
{
    QTextDocument document;
    brevora::ReaderText reader(document);
    bool next = false;
    for (auto _ : state) {
        reader.render((next = !next) ? summaryWithNextPiece() : summary(), QString(), lineSpace);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(ReaderTextStreamedPiece)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void ReaderTextStreamedPieceAndLayout(benchmark::State &state)
{
    QTextDocument document;
    document.setTextWidth(readerWidth);
    brevora::ReaderText reader(document);
    bool next = false;
    for (auto _ : state) {
        reader.render((next = !next) ? summaryWithNextPiece() : summary(), QString(), lineSpace);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}
BENCHMARK(ReaderTextStreamedPieceAndLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// A keystroke in the search field: every line is rendered again.
void ReaderTextSearchKeystroke(benchmark::State &state)
{
    QTextDocument document;
    brevora::ReaderText reader(document);
    const QString searches[] = {QStringLiteral("reading"), QStringLiteral("readin")};
    bool next = false;
    for (auto _ : state) {
        reader.render(summary(), searches[(next = !next) ? 1 : 0], lineSpace);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(ReaderTextSearchKeystroke)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void ReaderTextSearchKeystrokeAndLayout(benchmark::State &state)
{
    QTextDocument document;
    document.setTextWidth(readerWidth);
    brevora::ReaderText reader(document);
    const QString searches[] = {QStringLiteral("reading"), QStringLiteral("readin")};
    bool next = false;
    for (auto _ : state) {
        reader.render(summary(), searches[(next = !next) ? 1 : 0], lineSpace);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}
BENCHMARK(ReaderTextSearchKeystrokeAndLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

constexpr auto qtMarkdownFeatures =
    QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML);

void QtMarkdownReaderReference(benchmark::State &state)
{
    QTextDocument document;
    for (auto _ : state) {
        document.setMarkdown(summary(), qtMarkdownFeatures);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(QtMarkdownReaderReference)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void QtMarkdownReaderReferenceAndLayout(benchmark::State &state)
{
    QTextDocument document;
    document.setTextWidth(readerWidth);
    for (auto _ : state) {
        document.setMarkdown(summary(), qtMarkdownFeatures);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}
BENCHMARK(QtMarkdownReaderReferenceAndLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv); // fonts for the text layout
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
