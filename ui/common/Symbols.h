#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brevora {

// The image addresses of symbols for the views. A symbol is drawn in one colour, normally the palette's
// text colour, and the colour is part of the address, so a view that binds it to its palette gets a
// newly drawn symbol whenever the palette changes.
class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Symbols(QObject *parent = nullptr);

    // "image://symbol/<name>?color=<rrggbb>"; without a colour part for an invalid colour.
    Q_INVOKABLE static QString url(const QString &name, const QColor &color);
};

} // namespace brevora
