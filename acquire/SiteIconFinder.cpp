#include "acquire/SiteIconFinder.h"

#include "acquire/GumboDocument.h"
#include "platform/NetworkAccess.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <memory>

namespace brevora {

namespace {

constexpr int requestTimeoutMs = 30000;

struct Download
{
    QByteArray body;
    QUrl finalUrl;
    bool answered = false; // an HTTP status came back
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

QCoro::Task<Download> download(QUrl url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(requestTimeoutMs);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        platform::networkAccessManager().get(request), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    Download result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.answered = status.isValid();
    result.status = status.toInt();
    result.finalUrl = reply->url();
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.body = reply->readAll();
    co_return result;
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

struct IconLinks
{
    QList<QUrl> touchIcons;
    QList<QUrl> icons;
    QUrl base;
};

QString attributeValue(const GumboElement &element, const char *name)
{
    const GumboAttribute *attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

void collectIconLink(const GumboElement &element, IconLinks &links)
{
    if (element.tag == GUMBO_TAG_BASE && links.base.isEmpty()) {
        const QString href = attributeValue(element, "href");
        if (!href.isEmpty()) {
            links.base = QUrl(href);
        }
    } else if (element.tag == GUMBO_TAG_LINK) {
        const QString href = attributeValue(element, "href").trimmed();
        const QStringList rel = attributeValue(element, "rel")
                                    .toLower()
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (!href.isEmpty()) {
            if (rel.contains(QLatin1String("apple-touch-icon")) ||
                rel.contains(QLatin1String("apple-touch-icon-precomposed"))) {
                links.touchIcons.append(QUrl(href));
            } else if (rel.contains(QLatin1String("icon"))) {
                links.icons.append(QUrl(href));
            }
        }
    }
}

} // namespace

QList<QUrl> SiteIconFinder::declaredIcons(const QByteArray &html, const QUrl &pageUrl)
{
    const auto document = GumboDocument::parse(std::string_view(html.constData(), std::size_t(html.size())));
    if (!document) {
        return {};
    }
    IconLinks links;
    GumboDocument::forEachElement(document->root(), [&links](const GumboNode &node) {
        collectIconLink(node.v.element, links);
        return true;
    });
    const QUrl base = links.base.isEmpty() ? pageUrl : pageUrl.resolved(links.base);
    QList<QUrl> icons;
    for (const QUrl &link : links.touchIcons + links.icons) {
        const QUrl resolved = base.resolved(link);
        if (isWebAddress(resolved) && !icons.contains(resolved)) {
            icons.append(resolved);
        }
    }
    return icons;
}

QCoro::Task<Result<QImage, SiteIconFinder::Failure>> SiteIconFinder::findIcon(QUrl siteUrl)
{
    if (!isWebAddress(siteUrl)) {
        co_return Failure{QStringLiteral("No icon: \"%1\" is not a web address").arg(siteUrl.toString())};
    }
    const Download page = co_await download(siteUrl);
    const bool untrusted = page.error == QNetworkReply::SslHandshakeFailedError;
    const QUrl pageUrl = page.answered ? page.finalUrl : siteUrl;
    QList<QUrl> candidates;
    if (page.answered && page.status >= 200 && page.status < 300) {
        candidates = declaredIcons(page.body, pageUrl);
    }
    const QUrl favicon = pageUrl.resolved(QUrl(QStringLiteral("/favicon.ico")));
    if (!candidates.contains(favicon)) {
        candidates.append(favicon);
    }

    QString lastProblem = page.answered ? QString() : page.errorString;
    for (const QUrl &candidate : std::as_const(candidates)) {
        const Download icon = co_await download(candidate);
        if (icon.answered && icon.status == 200) {
            QImage image;
            if (image.loadFromData(icon.body) && !image.isNull()) {
                co_return image;
            }
            lastProblem = QStringLiteral("%1 is not an image").arg(candidate.toString());
        } else if (!icon.answered) {
            lastProblem = icon.errorString;
        }
    }
    QString description = QStringLiteral("No icon found for %1").arg(siteUrl.toString());
    if (!lastProblem.isEmpty()) {
        description += QStringLiteral(": ") + lastProblem;
    }
    co_return Failure{description, untrusted};
}

} // namespace brevora
