/*
 * Sends notices to the notification server over D-Bus and turns the server's replies into this
 * object's signals. show sends Notify asynchronously. When the server answers with an id, the
 * notice's context is stored under that id if the notice offered actions. The ActionInvoked and
 * NotificationClosed bus signals, subscribed in the constructor, look that id up: the first emits
 * actionInvoked, the second drops the entry, so m_contexts holds only open notices that have
 * actions.
 */
#include "platform/DesktopNotifications.h"

#include "platform/AppInfo.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace brevora::platform {

namespace {

Q_LOGGING_CATEGORY(notificationLog, "org.brevora.Brevora.notifications", QtInfoMsg)

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The server's own default time for the notice to stay.
constexpr int serverDefaultTimeout = -1;

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // Subscribed once, before any notice is sent, so an action on the very first notice is not
    // missed.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

void DesktopNotifications::show(const Notice &notice)
{
    QStringList actions;
    for (const Notice::Action &action : notice.actions) {
        // The server takes actions as one flat list of key and label pairs: actions a/Open and
        // b/Later become [a, Open, b, Later].
        actions << action.key << action.label;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), appIdString()}};
    // Notify's arguments, in order: application name, the id to replace (0 asks for a new notice),
    // icon name, summary, body, actions, hints and timeout. The desktop-entry hint ties the notice
    // to the application's desktop file.
    call << QString::fromLatin1(appName) << uint(0) << appIdString() << notice.summary << notice.body
         << actions << hints << serverDefaultTimeout;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The notice is captured by value because the caller's copy may be gone when the reply
    // arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notice] {
        // deleteLater rather than delete, because the watcher is still inside its finished signal.
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            qCInfo(notificationLog).noquote() << QStringLiteral("Notification not shown: %1 (%2)")
                                                     .arg(notice.summary, reply.error().message());
            emit notShown(notice.summary, reply.error().message());
            return;
        }
        const uint id = reply.value();
        // Only notices with actions are remembered, since the others have nothing to report back.
        if (!notice.actions.isEmpty()) {
            m_contexts.insert(id, notice.context);
        }
        qCInfo(notificationLog).noquote() << QStringLiteral("Notification: %1").arg(notice.summary);
        emit shown(id, notice.summary);
    });
}

void DesktopNotifications::onActionInvoked(uint id, const QString &key)
{
    // Other programs' notices are announced on the same signal.
    const auto context = m_contexts.constFind(id);
    // Ids not in the table are ignored, and so are this program's notices that offered no actions.
    if (context == m_contexts.constEnd()) {
        return;
    }
    qCInfo(notificationLog).noquote() << QStringLiteral("Notification action: %1").arg(key);
    emit actionInvoked(key, *context);
}

void DesktopNotifications::onClosed(uint id, uint /*reason*/)
{
    // Removing an id that was never stored does nothing; the close reason is not used.
    m_contexts.remove(id);
}

} // namespace brevora::platform
