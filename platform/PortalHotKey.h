#pragma once

#include "platform/GlobalHotKey.h"

#include <QDBusObjectPath>
#include <QVariantMap>

namespace brevora::platform {

// The hot key through the desktop portal's GlobalShortcuts interface (Wayland sessions). The portal
// asks the person to confirm the binding and may choose another trigger; activations arrive as signals.
class PortalHotKey : public GlobalHotKey
{
    Q_OBJECT

public:
    // None without a session bus. The portal answers later: registeredChanged reports success, and a
    // log line says why when the portal is missing or refuses.
    static std::unique_ptr<PortalHotKey> create(QKeyCombination combination, const QString &description,
                                                QObject *parent);

private Q_SLOTS:
    void onSessionCreated(uint response, const QVariantMap &results);
    void onShortcutsBound(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong timestamp,
                     const QVariantMap &options);

private:
    PortalHotKey(QKeyCombination combination, QString description, QObject *parent);
    void createSession();
    QString requestPath(const QString &token) const;
    void callWithResponse(const QString &method, const QVariantList &arguments, const QString &token,
                          const char *responseSlot);
    void fail(const QString &reason);

    QKeyCombination m_combination;
    QString m_description;
    QString m_sessionHandle;
};

// The trigger text the portal understands, e.g. "CTRL+LOGO+d".
QString portalTrigger(QKeyCombination combination);

} // namespace brevora::platform
