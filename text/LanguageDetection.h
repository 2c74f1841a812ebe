#pragma once

#include <QString>

#include <optional>

namespace brevora {

// The display name, in the user's locale, of the dominant language of a text (HTML is read as its
// plain text); the locale's own language when none is found; none when there is no name for it.
std::optional<QString> detectLanguageName(const QString &text);

} // namespace brevora
