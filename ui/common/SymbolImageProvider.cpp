/*
 * Serves symbol images to QML as pixmaps. requestPixmap splits the id into a symbol name and an
 * optional query, reads a colour from it and fills in a default size. render then looks the symbol
 * up in the platform icon table and draws a numbered badge, a drawn tag shape, or a theme icon
 * recoloured to the tint (the window text colour when none is given). A symbol missing from the
 * table gives a null pixmap.
 */
#include "ui/common/SymbolImageProvider.h"

#include "platform/IconTable.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QUrlQuery>

namespace brevora {

namespace {

QPixmap tinted(QPixmap pixmap, const QColor &tint)
{
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha but replaces its colours, so the shape survives in the flat
    // tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tint);
    return pixmap;
}

QPixmap badge(int number, QSize size, const QColor &fill)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The one-pixel inset keeps the antialiased edge of the disc inside the pixmap.
    const QRectF circle = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
    painter.drawEllipse(circle);
    QFont font = painter.font();
    font.setBold(true);
    // Example: a height of 20 gives 12-pixel digits. The floor of 1 keeps tiny sizes valid.
    font.setPixelSize(std::max(1, size.height() * 6 / 10));
    painter.setFont(font);
    // The digit is cut out of the disc, as in a filled circled number.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::black);
    painter.drawText(circle, Qt::AlignCenter, QString::number(number));
    return pixmap;
}

// A luggage tag: a body with its left end cut to a point, and a punched hole near the point.
QPixmap tagShape(QSize size, const QColor &fill)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is inset 6% from each side horizontally and 20% from top and bottom; for 20x20 it
    // spans x 1.2 to 18.8 and y 4 to 16, a height of 12.
    const QRectF box =
        QRectF(pixmap.rect())
            .adjusted(size.width() * 0.06, size.height() * 0.2, -size.width() * 0.06, -size.height() * 0.2);
    // Half the height as the point's depth gives 45-degree edges; for a height of 12 the point is
    // 6 deep.
    const qreal point = box.height() / 2;
    QPainterPath body;
    body.moveTo(box.left(), box.center().y());
    body.lineTo(box.left() + point, box.top());
    body.lineTo(box.right(), box.top());
    body.lineTo(box.right(), box.bottom());
    body.lineTo(box.left() + point, box.bottom());
    body.closeSubpath();
    QPainterPath hole;
    const qreal radius = box.height() * 0.14;
    // The hole sits on the centre line just right of where the point meets the body, with a radius
    // of 14% of the height (1.68 for 12).
    hole.addEllipse(QPointF(box.left() + point * 1.05, box.center().y()), radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Subtracting the path leaves a truly transparent hole, instead of painting over it.
    painter.drawPath(body.subtracted(hole));
    return pixmap;
}

} // namespace

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

QPixmap SymbolImageProvider::render(const QString &symbol, QSize size, const QColor &tint)
{
    const auto entry = platform::symbolIcon(symbol);
    if (!entry) {
        return {};
    }
    // Symbolic icons are drawn in one dark grey; recoloured, they read on a dark window too.
    const QColor color = tint.isValid() ? tint : QGuiApplication::palette().color(QPalette::WindowText);
    // The order matters: a badge number wins first, then an empty theme name selects the drawn
    // tag, and only then is a theme icon used.
    if (entry->badgeNumber != 0) {
        return badge(entry->badgeNumber, size, color);
    }
    if (entry->themeName[0] == '\0') {
        return tagShape(size, color);
    }
    QPixmap pixmap = QIcon::fromTheme(QString::fromLatin1(entry->themeName)).pixmap(size);
    // A theme that lacks the icon gives a null pixmap, which is returned as is rather than
    // painted.
    return pixmap.isNull() ? pixmap : tinted(std::move(pixmap), color);
}

QPixmap SymbolImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Without '?', indexOf gives -1 and left(-1) returns the whole id, so the tint stays invalid
    // and the palette colour is used.
    const qsizetype queryStart = id.indexOf(u'?');
    const QString symbol = id.left(queryStart);
    QColor tint;
    if (queryStart >= 0) {
        // Hex colours come without their '#', which would start a fragment in an image address.
        QString color = QUrlQuery(id.mid(queryStart + 1)).queryItemValue(QStringLiteral("color"));
        // Example: "color=3584e4" becomes "#3584e4", while "color=red" goes to fromString
        // unchanged. A name fromString cannot parse leaves the colour invalid, so render falls
        // back to the palette.
        const bool hex = color.size() == 6 && std::all_of(color.begin(), color.end(), [](QChar c) {
                             return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
                         });
        tint = QColor::fromString(hex ? QLatin1Char('#') + color : color);
    }
    // Each dimension that is zero or negative falls back to defaultSize on its own, so a request
    // for width 32 alone yields 32 by defaultSize.
    const QSize wanted(requestedSize.width() > 0 ? requestedSize.width() : defaultSize,
                       requestedSize.height() > 0 ? requestedSize.height() : defaultSize);
    QPixmap pixmap = render(symbol, wanted, tint);
    // The reported size is that of the pixmap actually drawn, which may differ from the requested
    // one.
    if (size != nullptr) {
        *size = pixmap.size();
    }
    return pixmap;
}

} // namespace brevora
