#pragma once

#include <QString>

#include <optional>

namespace brevora {

// The clipboard's plain text as an absolute http or https address (LinkService::acceptedLink), or none.
std::optional<QString> clipboardLink();

} // namespace brevora
