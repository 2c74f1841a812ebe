#pragma once

#include <QColor>
#include <QQuickImageProvider>

namespace brevora {

// Serves "image://symbol/<symbol name>[?color=<colour>]": the theme icon the icon table names for the
// symbol, or a numbered badge, in the colour given, else in the application palette's text colour.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    static constexpr int defaultSize = 64;

    SymbolImageProvider();

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    // A symbol drawn at a size in a colour (the palette's text colour for an invalid one); a null
    // pixmap for an unknown symbol.
    static QPixmap render(const QString &symbol, QSize size, const QColor &tint);
};

} // namespace brevora
