/*
 * Turns typed text into a service base address: trimmed, strictly parsed, http or https with a
 * host, with a lone "/" path and trailing slashes removed.
 */
#include "settings/ServiceAddress.h"

namespace brevora {

std::optional<QUrl> ServiceAddress::fromText(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    if (url.path() == QLatin1String("/")) {
        url.setPath(QString());
    }
    return url.adjusted(QUrl::StripTrailingSlash);
}

} // namespace brevora
