#pragma once

#include <QStringView>

namespace brevora {

// Whether a text reads as writing at all. Writing holds next to no replacement characters (which stand
// for bytes that were no text in the page's encoding), control characters or halves of surrogate
// pairs. Random bytes or a binary file served as a page hold plenty: over half replacement characters
// when read as UTF-8, one control character in eight when read in a single-byte encoding such as
// windows-1252 (as the engine reads a page that names no character set). So a text is no writing once
// more than a tenth of its characters, white space aside, are of these kinds.
bool isReadableText(QStringView text);

} // namespace brevora
