/*
 * Finds a site's icon by fetching the site's page, parsing it with Gumbo for declared icon links,
 * then downloading the candidates one at a time until one decodes as an image. declaredIcons walks
 * every element into an IconLinks record, which keeps touch icons apart from plain icons and keeps
 * the first base address. It then resolves the links against that base and removes duplicates.
 * findIcon adds the favicon fallback and remembers the latest problem, so that a failure can say
 * why it failed.
 */
#include "acquire/SiteIconFinder.h"

#include "base/DownloadLimits.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "text/GumboDocument.h"

#include <QRegularExpression>

namespace brevora {

namespace {

constexpr int requestTimeoutMs = 30000;

QCoro::Task<HttpResult> download(QUrl url, qsizetype maxBytes)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(requestTimeoutMs);
    co_return co_await HttpFetch::get(platform::networkAccessManager(), std::move(request), maxBytes);
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Links are gathered in page order. Touch icons sit in their own list so they are tried first,
// wherever they appear in the page.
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
    // Only the first base element with an href counts; later ones are ignored.
    if (element.tag == GUMBO_TAG_BASE && links.base.isEmpty()) {
        const QString href = attributeValue(element, "href");
        if (!href.isEmpty()) {
            links.base = QUrl(href);
        }
    } else if (element.tag == GUMBO_TAG_LINK) {
        const QString href = attributeValue(element, "href").trimmed();
        // rel is split into space-separated tokens and lower-cased, so "Shortcut Icon" yields the
        // token "icon".
        const QStringList rel = attributeValue(element, "rel")
                                    .toLower()
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (!href.isEmpty()) {
            // A link whose rel names both a touch icon and "icon" goes into the touch list only.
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
        // Resolved links that are not http or https (a data: link, say) are dropped, and a
        // repeated link keeps only its first place.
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
    const HttpResult page = co_await download(siteUrl, limits::pageBytes);
    // Only a certificate failure on the page itself marks the failure as untrusted; certificate
    // failures on icon downloads do not.
    const bool untrusted = !page && page.error().networkError == QNetworkReply::SslHandshakeFailedError;
    // Links resolve against the address reached after redirects. When the page gave no answer, the
    // given address is used, so the favicon is still tried.
    const QUrl pageUrl = page ? page.value().finalUrl : siteUrl;
    QList<QUrl> candidates;
    // An answer that is not a success adds no declared icons, so only the favicon is tried.
    if (page && page.value().succeeded()) {
        candidates = declaredIcons(page.value().body, pageUrl);
    }
    const QUrl favicon = pageUrl.resolved(QUrl(QStringLiteral("/favicon.ico")));
    // The favicon is tried once and last, even when the page itself declares it.
    if (!candidates.contains(favicon)) {
        candidates.append(favicon);
    }

    QString lastProblem = page ? QString() : page.error().description;
    for (const QUrl &candidate : std::as_const(candidates)) {
        const HttpResult icon = co_await download(candidate, limits::iconBytes);
        // An answer that arrived with a status other than 200 leaves lastProblem as it was. Only
        // failed downloads and undecodable bodies replace it.
        if (icon && icon.value().status == 200) {
            QImage image;
            if (image.loadFromData(icon.value().body) && !image.isNull()) {
                co_return image;
            }
            lastProblem = QStringLiteral("%1 is not an image").arg(candidate.toString());
        } else if (!icon) {
            lastProblem = icon.error().description;
        }
    }
    QString description = QStringLiteral("No icon found for %1").arg(siteUrl.toString());
    if (!lastProblem.isEmpty()) {
        description += QStringLiteral(": ") + lastProblem;
    }
    co_return Failure{description, untrusted};
}

} // namespace brevora
