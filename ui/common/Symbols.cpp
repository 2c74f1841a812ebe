#include "ui/common/Symbols.h"

namespace brevora {

Symbols::Symbols(QObject *parent) : QObject(parent) {}

QString Symbols::url(const QString &name, const QColor &color)
{
    const QString address = QStringLiteral("image://symbol/") + name;
    // Without the '#', which would start a fragment in an image address.
    return color.isValid() ? address + QStringLiteral("?color=") + color.name(QColor::HexRgb).mid(1)
                           : address;
}

} // namespace brevora
