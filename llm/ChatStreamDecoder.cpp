/*
 * Turns a streamed chat answer into pieces. feed passes the bytes to the server-sent event parser,
 * which calls onEvent for each event it completes. onEvent stops the stream on "[DONE]", records
 * an error the service reports, or decodes the JSON into a piece and hands it to the piece handler
 * straight away, inside the same feed call. Once m_finished or m_failure is set, both feed and
 * onEvent return early, so nothing more reaches the handler.
 */
#include "llm/ChatStreamDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevora {

namespace {

// Gives a value only for a JSON string, so a missing, null or numeric member becomes nullopt. This
// lets a choice tell an absent part from an empty one.
std::optional<QString> stringMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

Error streamError(const QJsonValue &error)
{
    // The error may be an object with a "message" or a plain string. Any other shape gives an
    // empty message, which falls back to the generic text below.
    const QString message =
        error.isObject() ? error.toObject().value(QStringLiteral("message")).toString() : error.toString();
    if (!message.isEmpty()) {
        return Error{message};
    }
    return Error{QStringLiteral("The chat service reported an error in the middle of its answer.")};
}

// What one event's data gives: a piece, an error the service reported, or nothing usable.
struct DecodedEvent
{
    std::optional<ChatStreamPiece> piece;
    std::optional<Error> reportedError;
    bool lastChoiceFinished = false; // the piece's last choice carries a finish reason
};

DecodedEvent decodeEvent(const QByteArray &json)
{
    DecodedEvent decoded;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        return decoded;
    }
    const QJsonObject object = document.object();
    // Any present error member fails the stream, even an empty object. A null member counts as
    // absent.
    if (const QJsonValue error = object.value(QStringLiteral("error"));
        !error.isUndefined() && !error.isNull()) {
        decoded.reportedError = streamError(error);
        return decoded;
    }
    ChatStreamPiece piece;
    piece.id = object.value(QStringLiteral("id")).toString();
    piece.created = object.value(QStringLiteral("created")).toDouble();
    const QJsonArray choices = object.value(QStringLiteral("choices")).toArray();
    for (const auto &choice : choices) {
        const QJsonObject delta = choice.toObject().value(QStringLiteral("delta")).toObject();
        piece.choices.append(
            {stringMember(delta, QStringLiteral("role")), stringMember(delta, QStringLiteral("content"))});
        // This is overwritten for each choice, so only the last one in the array decides. For
        // example, [{"finish_reason":"stop"},{"finish_reason":null}] gives false, because null
        // reads as an empty string.
        decoded.lastChoiceFinished =
            !choice.toObject().value(QStringLiteral("finish_reason")).toString().isEmpty();
    }
    decoded.piece = std::move(piece);
    return decoded;
}

} // namespace

// The parser's handler captures this, so every event it dispatches reaches this decoder's onEvent.
ChatStreamDecoder::ChatStreamDecoder(PieceHandler onPiece, qsizetype maxEventSize)
    : m_onPiece(std::move(onPiece)),
      m_parser([this](const ServerSentEvent &event) { onEvent(event); }, maxEventSize)
{}

void ChatStreamDecoder::feed(QByteArrayView bytes)
{
    if (m_finished || m_failure) {
        return;
    }
    // The !m_failure check keeps an error the service reported earlier in this same call. Such an
    // event may be dispatched before the parser overflows, and the size error would otherwise
    // replace it.
    if (!m_parser.feed(bytes) && !m_failure) {
        m_failure =
            Error{QStringLiteral("The chat service sent an event larger than %1 bytes in its answer stream.")
                      .arg(m_parser.maxEventSize())};
    }
}

void ChatStreamDecoder::onEvent(const ServerSentEvent &event)
{
    if (m_finished || m_failure) {
        return;
    }
    // Trimming accepts "[DONE]" with surrounding whitespace, such as "[DONE] \n".
    if (event.data.trimmed() == "[DONE]") {
        m_finished = true;
        return;
    }
    DecodedEvent decoded = decodeEvent(event.data);
    if (decoded.reportedError) {
        m_failure = std::move(decoded.reportedError);
    } else if (decoded.piece) {
        // A piece without choices (the usage report some services send last) leaves the ending as it was.
        if (!decoded.piece->choices.isEmpty()) {
            m_lastChoiceFinished = decoded.lastChoiceFinished;
        }
        m_onPiece(*decoded.piece);
    }
}

} // namespace brevora
