#pragma once

#include "base/Result.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QUrl>

namespace brevora {

// Finds and downloads a site's icon: the icons the site's page declares, "apple-touch-icon" first,
// then the other icon links in page order (relative links resolved against the page), then
// "/favicon.ico" at the site. Meta refreshes are not followed. The first candidate that decodes
// as an image wins. Only http and https addresses are fetched.
class SiteIconFinder
{
public:
    struct Failure
    {
        QString description;
        bool untrustedCertificate = false; // the site's certificate was not accepted
    };

    static QCoro::Task<Result<QImage, Failure>> findIcon(QUrl siteUrl);

    // The icon addresses of a page, in the order they are tried, without the favicon fallback.
    static QList<QUrl> declaredIcons(const QByteArray &html, const QUrl &pageUrl);
};

} // namespace brevora
