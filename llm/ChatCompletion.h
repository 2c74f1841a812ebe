#pragma once

#include <QString>

#include <optional>

namespace brevora {

// A one-shot answer as callers use it: the message text of the first choice, none when the answer
// has no choice or its message carries no plain text.
struct ChatCompletion
{
    std::optional<QString> text;
};

} // namespace brevora
