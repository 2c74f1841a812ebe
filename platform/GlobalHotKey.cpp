/*
 * Chooses a hot-key backend in a fixed order and keeps the registered state shared by all of them.
 * create tries the X11 grab first, then the desktop portal. If neither is available, it returns a
 * plain GlobalHotKey that is never registered. Subclasses report success through setRegistered.
 */
#include "platform/GlobalHotKey.h"

#include "platform/HotKeyLog.h"
#include "platform/PortalHotKey.h"
#include "platform/X11HotKey.h"

#include <QGuiApplication>

namespace brevora::platform {

Q_LOGGING_CATEGORY(hotKeyLog, "org.brevora.Brevora.hotkey")

std::unique_ptr<GlobalHotKey> GlobalHotKey::create(QKeyCombination combination, const QString &description,
                                                   QObject *parent)
{
    // A null X11HotKey moves on to the portal. PortalHotKey::create returns an object whenever the
    // session bus is connected and learns only later whether the binding works.
    if (auto x11 = X11HotKey::create(combination, parent)) {
        return x11;
    }
    if (auto portal = PortalHotKey::create(combination, description, parent)) {
        return portal;
    }
    qCWarning(hotKeyLog).noquote()
        << QStringLiteral(
               "No global hot key: the session (platform \"%1\") offers neither an X11 key grab nor "
               "the desktop portal's global shortcuts; use the menu or the toolbar to add a link.")
               .arg(QGuiApplication::platformName());
    // An unregistered key keeps the program's wiring the same on every session.
    return std::unique_ptr<GlobalHotKey>(new GlobalHotKey(parent));
}

GlobalHotKey::~GlobalHotKey() = default;

void GlobalHotKey::setRegistered(bool registered)
{
    // Emits only on a real change, so repeated reports of the same state stay silent.
    if (m_registered != registered) {
        m_registered = registered;
        emit registeredChanged(registered);
    }
}

} // namespace brevora::platform
