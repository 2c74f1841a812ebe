#include "exchange/ImportAddress.h"

#include <QUrl>

namespace brevora {

namespace {

// Addresses are quoted in reasons; a very long one is cut so a list of skipped entries stays readable.
QString quoted(const QString &text)
{
    constexpr qsizetype longest = 80;
    return u'"' + (text.size() > longest ? text.left(longest) + QChar(0x2026) : text) + u'"';
}

} // namespace

Result<QString> importAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return Error{QStringLiteral("no address")};
    }
    // Read as a browser reads a link: a space or quote in it is encoded, not a reason to refuse it.
    QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative()) {
        return Error{QStringLiteral("not an address: %1").arg(quoted(trimmed))};
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return Error{QStringLiteral("not an http or https address: %1").arg(quoted(trimmed))};
    }
    if (url.host().isEmpty()) {
        return Error{QStringLiteral("an address without a host: %1").arg(quoted(trimmed))};
    }
    url.setUserInfo(QString());
    return url.toString(QUrl::FullyEncoded);
}

} // namespace brevora
