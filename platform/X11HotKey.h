#pragma once

#include "platform/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace brevora::platform {

// The hot key as a passive key grab on every root window of the X display. The grab is made for each
// combination of the Caps Lock and Num Lock states, which X treats as modifiers of their own.
class X11HotKey : public GlobalHotKey, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // None when the application does not run on X11.
    static std::unique_ptr<X11HotKey> create(QKeyCombination combination, QObject *parent);
    ~X11HotKey() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11HotKey(xcb_connection_t *connection, QObject *parent);
    bool grab(QKeyCombination combination);
    void ungrab();

    xcb_connection_t *m_connection;
    std::vector<std::uint32_t> m_roots;
    std::uint8_t m_keycode = 0;
    std::uint16_t m_modifiers = 0;
    std::uint16_t m_ignoredModifiers = 0;
};

} // namespace brevora::platform
