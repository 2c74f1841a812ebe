/*
 * QML item that paints one site's icon. Setting url starts its own ImageLoader once the component
 * is complete. The loader's imageChanged signal sends the hasImage notification and schedules a
 * repaint, and paint draws the loaded image or the folder symbol.
 */
#include "ui/browser/AsyncFavImage.h"

#include "ui/common/SymbolImageProvider.h"

#include <QPainter>

namespace brevora {

AsyncFavImage::AsyncFavImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(&m_imageLoader, &ImageLoader::imageChanged, this, [this] {
        emit hasImageChanged();
        update();
    });
}

void AsyncFavImage::setUrl(const QUrl &url)
{
    if (url == m_url) {
        return;
    }
    m_url = url;
    emit urlChanged();
    // Before completion the load is left to componentComplete, which loads once for whatever url
    // QML has set by then.
    if (isComponentComplete()) {
        loadImage();
    }
}

void AsyncFavImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    loadImage();
}

void AsyncFavImage::loadImage()
{
    // An invalid address or one without a host starts no load, so the folder symbol stays.
    if (m_url.isValid() && !m_url.host().isEmpty()) {
        m_imageLoader.loadImage(m_url);
    }
}

void AsyncFavImage::paint(QPainter *painter)
{
    const QRectF frame(0, 0, width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (hasImage()) {
        painter->drawImage(frame, m_imageLoader.image());
        return;
    }
    // The folder symbol is rendered at the item's current size on each paint that has no image.
    const QPixmap folder = SymbolImageProvider::render(QStringLiteral("folder"), frame.size().toSize(), {});
    painter->drawPixmap(frame.toRect(), folder);
}

} // namespace brevora
