#include "ui/shell/ColorScheme.h"

#include <QEvent>
#include <QGuiApplication>

namespace brevora {

ColorScheme::ColorScheme(QObject *parent) : QObject(parent)
{
    qGuiApp->installEventFilter(this);
    m_dark = isDarkPalette(QGuiApplication::palette());
}

bool ColorScheme::isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QColor ColorScheme::welcomeBackgroundFor(bool dark)
{
    return dark ? QColor(Qt::black) : QColor(Qt::white);
}

QColor ColorScheme::welcomeForegroundFor(bool dark)
{
    return dark ? QColor(Qt::white) : QColor(Qt::black);
}

bool ColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void ColorScheme::update()
{
    const bool dark = isDarkPalette(QGuiApplication::palette());
    if (dark != m_dark) {
        m_dark = dark;
        emit changed();
    }
}

} // namespace brevora
