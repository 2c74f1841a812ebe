#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace brevora {

// The system's light or dark appearance, read from the application palette (a dark window colour means
// a dark scheme) and followed whenever the palette changes.
class ColorScheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor welcomeBackground READ welcomeBackground NOTIFY changed)
    Q_PROPERTY(QColor welcomeForeground READ welcomeForeground NOTIFY changed)

public:
    static ColorScheme &instance();
    static ColorScheme *create(QQmlEngine *, QJSEngine *);

    static bool isDarkPalette(const QPalette &palette);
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
    ColorScheme();
    void update();

    bool m_dark = false;
};

} // namespace brevora
