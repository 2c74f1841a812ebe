#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brevora {

// The address a link in model output or a page title may open: absolute http or https with a host.
// Anything else (javascript:, file:, data:, relative paths) is not opened and not shown as a link.
std::optional<QUrl> openableLink(const QString &address);

} // namespace brevora
