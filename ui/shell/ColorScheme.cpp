/*
 * Tracks whether the application palette is dark, judged by the lightness of its active window
 * colour, and emits changed only when that answer flips. The constructor watches the application
 * object for palette-change events and reads the palette once, so the properties are right before
 * any change arrives. The static helpers give the palette and welcome colours for either scheme
 * without an instance.
 */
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
    // A lightness below one half counts as dark; a window colour at exactly 0.5 counts as light.
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QPalette ColorScheme::darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xee, 0xee, 0xee);
    QPalette palette(text, window, QColor(0x50, 0x50, 0x50), QColor(0x20, 0x20, 0x20),
                     QColor(0x2a, 0x2a, 0x2a), text, QColor(Qt::white), QColor(0x2a, 0x2a, 0x2a), window);
    palette.setColor(QPalette::AlternateBase, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    palette.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    // Only these three roles get a disabled colour, so disabled labels, field text and button text
    // turn grey while other roles keep their active colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return palette;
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
    // Comparing first keeps bindings on the properties from reevaluating after palette changes
    // that leave the scheme as it was.
    if (dark != m_dark) {
        m_dark = dark;
        emit changed();
    }
}

} // namespace brevora
