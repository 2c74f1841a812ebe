#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brevora {

// One choice's delta in a streamed answer; either part may be absent.
struct ChatStreamChoice
{
    std::optional<QString> role;
    std::optional<QString> content;

    friend bool operator==(const ChatStreamChoice &, const ChatStreamChoice &) = default;
};

// One chunk of a streamed answer: its id, its creation time (seconds since 1970) and its choices in order.
struct ChatStreamPiece
{
    QString id;
    double created = 0;
    QList<ChatStreamChoice> choices;

    friend bool operator==(const ChatStreamPiece &, const ChatStreamPiece &) = default;
};

} // namespace brevora
