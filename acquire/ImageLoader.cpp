#include "acquire/ImageLoader.h"

#include "acquire/SiteIconFinder.h"
#include "base/ConsoleSink.h"

#include <QPointer>

namespace brevora {

ImageLoader::ImageLoader(QObject *parent) : QObject(parent) {}

ImageLoader::ImageLoader(ImageCache cache, QObject *parent) : QObject(parent), m_cache(std::move(cache)) {}

QCoro::Task<> ImageLoader::loadImage(QUrl siteUrl)
{
    const std::optional<QString> cacheFile = m_cache.fileForHost(siteUrl.host());
    if (!cacheFile) {
        ConsoleSink::log(QStringLiteral("No icon for ") + siteUrl.toString() +
                         QStringLiteral(": the address has no usable host"));
        co_return;
    }
    if (auto cached = m_cache.read(*cacheFile)) {
        m_image = *cached;
        emit imageChanged();
        co_return;
    }
    co_await fetchIcon(siteUrl, *cacheFile);
}

QCoro::Task<> ImageLoader::fetchIcon(QUrl siteUrl, QString cacheFile)
{
    QPointer<ImageLoader> self(this);
    const auto found = co_await SiteIconFinder::findIcon(siteUrl);
    if (!self) {
        co_return; // the view went away while the icon was fetched
    }
    if (!found.ok()) {
        if (!found.error().untrustedCertificate) {
            ConsoleSink::log(found.error().description);
        }
        co_return;
    }
    saveIcon(found.value(), cacheFile);
}

void ImageLoader::saveIcon(const QImage &image, const QString &cacheFile)
{
    m_image = image;
    emit imageChanged();
    m_cache.write(image, cacheFile);
}

} // namespace brevora
