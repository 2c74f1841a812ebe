#pragma once

#include "llm/ChatRole.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brevora {

// What one chat-completion request asks for. Only the fields below are sent; every other optional
// field of the service is left to its default.
struct ChatRequest
{
    struct Message
    {
        ChatRole role = ChatRole::user;
        QString content;
    };

    QList<Message> messages;
    QString model;
    double temperature = 1.0;
    bool jsonObjectResponse = false; // response_format {"type":"json_object"}

    // The request body; "stream" is present only for a streamed request.
    QByteArray toJson(bool stream) const;
};

} // namespace brevora
