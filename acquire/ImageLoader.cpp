#include "acquire/ImageLoader.h"

#include "acquire/SiteIconFinder.h"

#include <QPointer>
#include <QTextStream>

namespace brevora {

ImageLoader::ImageLoader(QObject *parent) : QObject(parent) {}

ImageLoader::ImageLoader(ImageCache cache, QObject *parent) : QObject(parent), m_cache(std::move(cache)) {}

QCoro::Task<> ImageLoader::loadImage(QUrl siteUrl)
{
    const std::optional<QString> cacheFile = m_cache.fileForHost(siteUrl.host());
    if (!cacheFile) {
        QTextStream(stdout) << "No icon for " << siteUrl.toString() << ": the address has no usable host\n";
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
            QTextStream(stdout) << found.error().description << '\n';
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
