#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace brevora {

// Site icons on disk: one PNG file per host, named "<host>.ico", in the ImageCache folder of the
// program's caches folder. No expiry: once a host's file is there it is used.
class ImageCache
{
public:
    // The folder in the caches folder; created (with its parents) if missing.
    ImageCache();
    explicit ImageCache(QString folder);

    QString folder() const { return m_folder; }

    // The cache file of a host, or none when the host cannot name a file inside the folder
    // (empty, a path separator, "." or "..", a control character).
    std::optional<QString> fileForHost(const QString &host) const;

    // The cached icon, or none when the file is missing or does not decode as an image.
    std::optional<QImage> read(const QString &file) const;

    // Replaces the file with the image as PNG; false when encoding or writing failed.
    bool write(const QImage &image, const QString &file) const;

private:
    QString m_folder;
};

} // namespace brevora
