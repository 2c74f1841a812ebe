// Feeds arbitrary bytes to the chat-stream decoder, whole and split at places the input chooses, and
// checks that the split never changes the events or the outcome.
#include "llm/ChatStreamDecoder.h"
#include "llm/ServerSentEventParser.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brevora;

namespace {

struct Outcome
{
    QList<ServerSentEvent> events;
    QList<ChatStreamPiece> pieces;
    bool finished = false;
    bool lastChoiceFinished = false;
    bool failed = false;

    bool operator==(const Outcome &) const = default;
};

Outcome run(QByteArrayView stream, size_t step)
{
    Outcome outcome;
    ServerSentEventParser parser([&](const ServerSentEvent &event) { outcome.events.append(event); }, 4096);
    ChatStreamDecoder decoder([&](const ChatStreamPiece &piece) { outcome.pieces.append(piece); });
    for (qsizetype at = 0; at < stream.size(); at += static_cast<qsizetype>(step)) {
        const QByteArrayView part = stream.sliced(at, std::min<qsizetype>(static_cast<qsizetype>(step), stream.size() - at));
        parser.feed(part);
        decoder.feed(part);
    }
    outcome.finished = decoder.isFinished();
    outcome.lastChoiceFinished = decoder.lastChoiceFinished();
    outcome.failed = decoder.failure().has_value();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t step = 1 + data[0] % 7;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const Outcome whole = run(stream, std::max<size_t>(stream.size(), 1));
    const Outcome split = run(stream, step);
    // NaN creation times never compare equal; they do not come from JSON, so any mismatch is a fault.
    if (!(whole == split)) {
        std::abort();
    }
    return 0;
}
