#pragma once

#include "llm/ChatRole.h"

#include <QDateTime>
#include <QString>

namespace brevora {

// One chat message: written by the program (a fresh UUID as id) or received (the answer's id).
struct Message
{
    QString id;
    ChatRole role = ChatRole::user;
    QString content;
    QDateTime createdAt;

    // A message the program writes now.
    static Message make(ChatRole role, QString content);

    friend bool operator==(const Message &, const Message &) = default;
};

} // namespace brevora
