#pragma once

#include "acquire/ImageCache.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QUrl>

namespace brevora {

// The icon of one site for a view: from the on-disk cache when it is there, else found on the
// web, shown and cached. Until then image is null and the view shows its placeholder.
class ImageLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    explicit ImageLoader(QObject *parent = nullptr);
    ImageLoader(ImageCache cache, QObject *parent = nullptr);

    QImage image() const { return m_image; }
    QString cacheDirectory() const { return m_cache.folder(); }

    // Shows the cached icon of the site's host, or starts fetchIcon. The finished task is returned
    // for callers that wait for it; views just let it run.
    QCoro::Task<> loadImage(QUrl siteUrl);

    // Finds the site's icon; on success shows it and writes the cache file. A failure is printed
    // (not for an untrusted certificate) and the placeholder stays.
    QCoro::Task<> fetchIcon(QUrl siteUrl, QString cacheFile);

    // Shows the image and replaces the cache file with it as PNG; a failed write is ignored.
    void saveIcon(const QImage &image, const QString &cacheFile);

signals:
    void imageChanged();

private:
    ImageCache m_cache;
    QImage m_image;
};

} // namespace brevora
