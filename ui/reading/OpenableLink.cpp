/*
 * Accepts an address as a link only when, once trimmed, it parses as a valid URL with a host and
 * an http or https scheme.
 */
#include "ui/reading/OpenableLink.h"

namespace brevora {

std::optional<QUrl> openableLink(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    return url;
}

} // namespace brevora
