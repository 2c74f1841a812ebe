/*
 * Recognises video-site links and pulls out their video id, reading query items by hand.
 * queryItems splits the encoded query at '&' and decodes each name and value separately, keeping
 * whether an '=' was present. Both public functions scan those items in order for "v".
 */
#include "acquire/YouTubeLink.h"

#include <QList>
#include <QUrl>

namespace brevora {

namespace {

struct QueryItem
{
    QString name;
    std::optional<QString> value; // none for an item without "="
};

// Query items as written: "v" and "v=" differ, which QUrlQuery does not tell apart.
std::optional<QList<QueryItem>> queryItems(const QUrl &url)
{
    if (!url.hasQuery()) {
        return std::nullopt;
    }
    QList<QueryItem> items;
    const QString query = url.query(QUrl::FullyEncoded);
    // Splitting the encoded form stops an encoded '&' or '=' inside a value from acting as a
    // separator; decoding comes after the split. A present but empty query gives one item with an
    // empty name and no value.
    for (const QString &item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            items.append({QUrl::fromPercentEncoding(item.toUtf8()), std::nullopt});
        } else {
            items.append({QUrl::fromPercentEncoding(item.left(equals).toUtf8()),
                          QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8())});
        }
    }
    return items;
}

} // namespace

bool isYouTubeLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString host = url.host(QUrl::FullyEncoded);
    const QString path = url.path(QUrl::FullyEncoded);
    // Subdomains such as "m.youtube.com" match the domain test.
    if (host.endsWith(QLatin1String(videoSiteDomain)) && path == QLatin1String("/watch")) {
        for (const QueryItem &item : queryItems(url).value_or(QList<QueryItem>{})) {
            // "v=" with an empty value counts as a watch link, but a bare "v" does not.
            if (item.name == QLatin1String("v") && item.value) {
                return true;
            }
        }
    }
    return host == QLatin1String(shortLinkHost) && path.startsWith(QLatin1Char('/'));
}

std::optional<QString> extractVideoId(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    // No host is checked here. The first "v" item of any valid link decides the answer, and a bare
    // "v" gives none without falling through to the short-link test.
    if (url.isValid()) {
        for (const QueryItem &item : queryItems(url).value_or(QList<QueryItem>{})) {
            if (item.name == QLatin1String("v")) {
                return item.value;
            }
        }
    }
    const QString marker = QLatin1String(shortLinkHost) + QLatin1Char('/');
    const qsizetype at = link.indexOf(marker);
    if (at >= 0) {
        return link.mid(at + marker.size());
    }
    return std::nullopt;
}

} // namespace brevora
