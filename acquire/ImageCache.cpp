#include "acquire/ImageCache.h"

#include "platform/CacheFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace brevora {

ImageCache::ImageCache() : ImageCache(platform::cachesFolder() + QStringLiteral("/ImageCache")) {}

ImageCache::ImageCache(QString folder) : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder); // a failure shows later as a cache file that cannot be written
}

std::optional<QString> ImageCache::fileForHost(const QString &host) const
{
    if (host.isEmpty() || host == QLatin1String(".") || host == QLatin1String("..") ||
        host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('\\'))) {
        return std::nullopt;
    }
    for (const QChar c : host) {
        if (c.category() == QChar::Other_Control) {
            return std::nullopt;
        }
    }
    const QString file = QDir(m_folder).absoluteFilePath(host + QStringLiteral(".ico"));
    // Belt and braces: whatever the name, the file must sit directly in the cache folder.
    if (QFileInfo(file).absolutePath() != QFileInfo(m_folder).absoluteFilePath()) {
        return std::nullopt;
    }
    return file;
}

std::optional<QImage> ImageCache::read(const QString &file) const
{
    QFile cached(file);
    if (!cached.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(cached.readAll()) || image.isNull()) {
        return std::nullopt;
    }
    return image;
}

bool ImageCache::write(const QImage &image, const QString &file) const
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size()) {
        return false;
    }
    return out.commit();
}

} // namespace brevora
