#include "acquire/LinkService.h"

#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"

#include <QUrl>

namespace brevora {

const QStringList &LinkService::acceptedSchemes()
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https")};
    return schemes;
}

std::optional<QString> LinkService::acceptedLink(const QString &text)
{
    // The text is taken as it is: a link with spaces or line breaks around it is not a URL.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    if (!acceptedSchemes().contains(url.scheme().toLower())) {
        return std::nullopt;
    }
    return url.toString(QUrl::FullyEncoded);
}

QString LinkService::withoutUserInfo(const QString &address)
{
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.userInfo().isEmpty()) {
        return address;
    }
    url.setUserInfo(QString());
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<std::optional<QString>> LinkService::getFinalURL(QString link)
{
    const std::optional<LinkTarget> target = co_await resolveLink(std::move(link));
    if (!target) {
        co_return std::nullopt;
    }
    co_return target->address;
}

QCoro::Task<std::optional<LinkTarget>> LinkService::resolveLink(QString link)
{
    const QUrl url(withoutUserInfo(link), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        co_return std::nullopt;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(requestTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const HttpResult answered = co_await HttpFetch::head(platform::networkAccessManager(), request);
    // A transport failure leaves no response; any HTTP status, an error status too, is one.
    if (!answered) {
        co_return std::nullopt;
    }
    co_return LinkTarget{withoutUserInfo(answered.value().finalUrl.toString(QUrl::FullyEncoded)),
                         answered.value().status, answered.value().header("Content-Type")};
}

} // namespace brevora
