/*
 * Builds the compact JSON body of one chat-completion request from its messages, model and
 * temperature, adding the response format and stream flag only when asked for.
 */
#include "llm/ChatRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevora {

QByteArray ChatRequest::toJson(bool stream) const
{
    QJsonArray messageArray;
    for (const Message &message : messages) {
        // Messages keep their list order, and each role goes out under the service's name for it.
        messageArray.append(QJsonObject{{QStringLiteral("role"), chatRoleName(message.role)},
                                        {QStringLiteral("content"), message.content}});
    }
    QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("messages"), messageArray},
        {QStringLiteral("temperature"), temperature},
    };
    if (jsonObjectResponse) {
        body.insert(QStringLiteral("response_format"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}});
    }
    // A one-shot request leaves "stream" out rather than sending false.
    if (stream) {
        body.insert(QStringLiteral("stream"), true);
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace brevora
