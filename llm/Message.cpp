#include "llm/Message.h"

#include <QUuid>

namespace brevora {

Message Message::make(ChatRole role, QString content)
{
    // Each made message gets a fresh UUID without braces and the current UTC time.
    return Message{QUuid::createUuid().toString(QUuid::WithoutBraces), role, std::move(content),
                   QDateTime::currentDateTimeUtc()};
}

} // namespace brevora
