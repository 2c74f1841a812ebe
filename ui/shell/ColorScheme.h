#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

namespace brevora {

// The system's light or dark appearance, read from the application palette (a dark window colour means
// a dark scheme) and followed whenever the palette changes. The window program makes one and gives it to
// the views as the singleton "ColorScheme".
class ColorScheme : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor welcomeBackground READ welcomeBackground NOTIFY changed)
    Q_PROPERTY(QColor welcomeForeground READ welcomeForeground NOTIFY changed)

public:
    explicit ColorScheme(QObject *parent = nullptr);

    static bool isDarkPalette(const QPalette &palette);
    // What the window takes when BREVORA_COLOR_SCHEME is "dark": a desktop without a platform theme
    // has no dark palette of its own.
    static QPalette darkPalette();
    // Black in the dark scheme, white otherwise; the text takes the opposite.
    static QColor welcomeBackgroundFor(bool dark);
    static QColor welcomeForegroundFor(bool dark);

    bool isDark() const { return m_dark; }
    QColor welcomeBackground() const { return welcomeBackgroundFor(m_dark); }
    QColor welcomeForeground() const { return welcomeForegroundFor(m_dark); }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    bool m_dark = false;
};

} // namespace brevora
