#pragma once

#include <QString>

#include <optional>

namespace brevora {

// The text of an HTML document (or fragment) on one line: whitespace runs collapsed to one space,
// one space before block-level elements and at line breaks, script and style left out, trimmed.
// None only when the parser fails.
std::optional<QString> htmlToPlainText(const QString &html);

} // namespace brevora
