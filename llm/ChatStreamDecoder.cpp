#include "llm/ChatStreamDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevora {

namespace {

std::optional<QString> stringMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

Error streamError(const QJsonValue &error)
{
    const QString message =
        error.isObject() ? error.toObject().value(QStringLiteral("message")).toString() : error.toString();
    if (!message.isEmpty()) {
        return Error{message};
    }
    return Error{QStringLiteral("The chat service reported an error in the middle of its answer.")};
}

std::optional<ChatStreamPiece> decodePiece(const QByteArray &json, std::optional<Error> &reportedError)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    if (const QJsonValue error = object.value(QStringLiteral("error"));
        !error.isUndefined() && !error.isNull()) {
        reportedError = streamError(error);
        return std::nullopt;
    }
    ChatStreamPiece piece;
    piece.id = object.value(QStringLiteral("id")).toString();
    piece.created = object.value(QStringLiteral("created")).toDouble();
    const QJsonArray choices = object.value(QStringLiteral("choices")).toArray();
    for (const auto &choice : choices) {
        const QJsonObject delta = choice.toObject().value(QStringLiteral("delta")).toObject();
        piece.choices.append(
            {stringMember(delta, QStringLiteral("role")), stringMember(delta, QStringLiteral("content"))});
    }
    return piece;
}

} // namespace

ChatStreamDecoder::ChatStreamDecoder(PieceHandler onPiece, qsizetype maxEventSize)
    : m_onPiece(std::move(onPiece)),
      m_parser([this](const ServerSentEvent &event) { onEvent(event); }, maxEventSize)
{}

void ChatStreamDecoder::feed(QByteArrayView bytes)
{
    if (m_finished || m_failure) {
        return;
    }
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
    if (event.data.trimmed() == "[DONE]") {
        m_finished = true;
        return;
    }
    std::optional<Error> reported;
    std::optional<ChatStreamPiece> piece = decodePiece(event.data, reported);
    if (reported) {
        m_failure = std::move(reported);
    } else if (piece) {
        m_onPiece(*piece);
    }
}

} // namespace brevora
