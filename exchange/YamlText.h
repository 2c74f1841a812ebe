#pragma once

#include <QString>

namespace brevora {

// Text as a YAML double-quoted scalar that reads back as the same text: backslash and quote escaped, and
// every character YAML would break a line at or refuse (control characters, NEL, the line and paragraph
// separators, a byte order mark) written as an escape. A lone surrogate, which UTF-8 cannot hold,
// becomes U+FFFD.
QString yamlQuoted(const QString &text);

} // namespace brevora
