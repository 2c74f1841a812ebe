#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brevora {

namespace platform {
class GlobalHotKey;
}

// What the window says about the global hot key: its keys as a Linux desktop names them ("Super", not
// "Meta"), the Welcome view's line about it, and, when the desktop did not let the program register it,
// that it does not work and what to use instead.
class HotKeyText : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString keys READ keys CONSTANT)
    Q_PROPERTY(QString welcomeLine READ welcomeLine CONSTANT)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    // The hot key may be null (none was made); it must outlive this object otherwise.
    HotKeyText(QKeyCombination combination, const platform::GlobalHotKey *hotKey, QObject *parent = nullptr);

    static QString keysOf(QKeyCombination combination);
    QString keys() const { return keysOf(m_combination); }
    QString welcomeLine() const;
    // Empty while the hot key is registered.
    QString problem() const;

signals:
    void problemChanged();

private:
    QKeyCombination m_combination;
    const platform::GlobalHotKey *m_hotKey;
};

} // namespace brevora
