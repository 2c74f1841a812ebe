#pragma once

#include "acquire/ImageLoader.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

namespace brevora {

// The icon of one site: the cached or fetched image stretched to the item, the folder symbol until then.
// Each item has its own loader, which looks for the icon whenever the item is given a site address.
class AsyncFavImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)

public:
    explicit AsyncFavImage(QQuickItem *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    bool hasImage() const { return !m_imageLoader.image().isNull(); }

    void paint(QPainter *painter) override;

signals:
    void urlChanged();
    void hasImageChanged();

protected:
    void componentComplete() override;

private:
    void loadImage();

    ImageLoader m_imageLoader;
    QUrl m_url;
};

} // namespace brevora
