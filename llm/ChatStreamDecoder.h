#pragma once

#include "llm/ChatStreamPiece.h"
#include "llm/ServerSentEventParser.h"
#include "platform/Result.h"

#include <functional>
#include <optional>

namespace brevora {

// Turns the bytes of a streamed chat answer into pieces as they arrive. Events whose data is not a
// JSON object are skipped; "[DONE]" finishes the stream; an object with an "error" member fails it.
// After it has finished or failed, further bytes are ignored.
class ChatStreamDecoder
{
public:
    using PieceHandler = std::function<void(const ChatStreamPiece &)>;

    explicit ChatStreamDecoder(PieceHandler onPiece,
                               qsizetype maxEventSize = ServerSentEventParser::defaultMaxEventSize);

    void feed(QByteArrayView bytes);

    bool isFinished() const { return m_finished; }
    const std::optional<Error> &failure() const { return m_failure; }

private:
    void onEvent(const ServerSentEvent &event);

    PieceHandler m_onPiece;
    ServerSentEventParser m_parser;
    bool m_finished = false;
    std::optional<Error> m_failure;
};

} // namespace brevora
