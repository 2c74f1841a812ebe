#pragma once

#include "base/Result.h"
#include "llm/ChatStreamPiece.h"
#include "llm/ServerSentEventParser.h"

#include <functional>
#include <optional>

namespace brevora {

// Turns the bytes of a streamed chat answer into pieces as they arrive. Events whose data is not a
// JSON object are skipped; "[DONE]" finishes the stream; an object with an "error" member fails it.
// After it has finished or failed, further bytes are ignored. Some services end a stream without
// "[DONE]": for them the decoder tells whether the last choice it saw carried a finish reason.
class ChatStreamDecoder
{
public:
    using PieceHandler = std::function<void(const ChatStreamPiece &)>;

    explicit ChatStreamDecoder(PieceHandler onPiece,
                               qsizetype maxEventSize = ServerSentEventParser::defaultMaxEventSize);

    void feed(QByteArrayView bytes);

    bool isFinished() const { return m_finished; }
    bool lastChoiceFinished() const { return m_lastChoiceFinished; }
    const std::optional<Error> &failure() const { return m_failure; }

private:
    void onEvent(const ServerSentEvent &event);

    PieceHandler m_onPiece;
    ServerSentEventParser m_parser;
    bool m_finished = false;
    bool m_lastChoiceFinished = false;
    std::optional<Error> m_failure;
};

} // namespace brevora
