#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brevora {

// The base address of the OpenAI-compatible chat service: an absolute http or https address with a
// host. The service's paths go under it.
struct ServiceAddress
{
    static inline const QString requirement = QStringLiteral("an http or https address with a host");

    // The address the text names, without a lone "/" path or trailing slashes; none when the text is
    // not such an address.
    static std::optional<QUrl> fromText(const QString &text);
};

} // namespace brevora
