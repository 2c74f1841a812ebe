// Event-stream parsing of a 1 MB streamed chat answer, fed in 16 KB reads as the network delivers it.
// The reference is a bare scan of the same bytes for line ends, the least any parser must do.
#include "llm/ChatStreamDecoder.h"
#include "llm/ServerSentEventParser.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstring>

using namespace brevora;

namespace {

// Target size of the built stream: whole recorded copies are added while another still fits, so
// the stream stays just under 1 MB plus the closing terminator.
constexpr qsizetype streamSize = 1024 * 1024;
// Size of each simulated network read; the last read takes whatever is left.
constexpr qsizetype readSize = 16 * 1024;

// Recorded chunks of a real answer, repeated until the stream holds 1 MB.
const QByteArray &oneMegabyteStream()
{
    // Built once, on the first call, and shared by all three benchmarks; each calls it before its
    // timed loop, so the file read is never timed.
    static const QByteArray stream = [] {
        QFile file(QStringLiteral(BREVORA_CORPUS_DIR "/openai/stream-basic.sse"));
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("missing corpus file %s", qPrintable(file.fileName()));
        }
        QByteArray events = file.readAll();
        // Copies must not carry their own terminator, so only one end of stream appears, at the
        // very end.
        events.truncate(events.indexOf("data: [DONE]"));
        QByteArray result;
        // Example: a 300 KB recording gives three copies (900 KB), since a fourth would pass 1 MB,
        // and no copy is cut mid-event.
        while (result.size() + events.size() < streamSize) {
            result += events;
        }
        return result + "data: [DONE]\n\n";
    }();
    return stream;
}

template <typename Feed>
void feedInReads(const QByteArray &stream, Feed &&feed)
{
    // Example: 921,614 bytes give 56 full 16 KB reads and a last one of 4,110 bytes.
    for (qsizetype at = 0; at < stream.size(); at += readSize) {
        feed(QByteArrayView(stream).sliced(at, std::min(readSize, stream.size() - at)));
    }
}

void BM_ReferenceLineScan(benchmark::State &state)
{
    const QByteArray &stream = oneMegabyteStream();
    for (auto _ : state) {
        qsizetype lines = 0;
        feedInReads(stream, [&](QByteArrayView bytes) {
            const char *position = bytes.data();
            const char *const end = position + bytes.size();
            // A line split across two reads is counted in the read that holds its '\n', so no
            // state is needed between reads.
            while (const void *found = std::memchr(position, '\n', static_cast<size_t>(end - position))) {
                ++lines;
                position = static_cast<const char *>(found) + 1;
            }
        });
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void BM_ServerSentEventParser(benchmark::State &state)
{
    const QByteArray &stream = oneMegabyteStream();
    for (auto _ : state) {
        qsizetype events = 0;
        // A fresh parser each iteration, so no partial line from the previous pass carries over.
        ServerSentEventParser parser([&](const ServerSentEvent &) { ++events; });
        feedInReads(stream, [&](QByteArrayView bytes) { parser.feed(bytes); });
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// The whole decoding path: events, JSON chunks, pieces.
void BM_ChatStreamDecoder(benchmark::State &state)
{
    const QByteArray &stream = oneMegabyteStream();
    for (auto _ : state) {
        qsizetype pieces = 0;
        ChatStreamDecoder decoder([&](const ChatStreamPiece &) { ++pieces; });
        feedInReads(stream, [&](QByteArrayView bytes) { decoder.feed(bytes); });
        // A stream that never finished is reported as an error, not timed as a complete decode.
        if (!decoder.isFinished()) {
            state.SkipWithError("the stream did not finish");
        }
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

} // namespace

BENCHMARK(BM_ReferenceLineScan)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerSentEventParser)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatStreamDecoder)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
