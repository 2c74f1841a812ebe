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
    // None when the session bus has no portal offering global shortcuts.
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
    bool callWithResponse(const QString &method, const QVariantList &arguments, const QString &token,
                          const char *responseSlot);

    QKeyCombination m_combination;
    QString m_description;
    QString m_sessionHandle;
};

// The trigger text the portal understands, e.g. "CTRL+LOGO+d".
QString portalTrigger(QKeyCombination combination);

} // namespace brevora::platform
