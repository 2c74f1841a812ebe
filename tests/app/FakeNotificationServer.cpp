/*
 * Stands in for the freedesktop notification service on the session bus. The server object keeps
 * every notice it is sent, and an adaptor exposes the D-Bus methods, sending Notify on to the
 * server. invokeAction's signals are relayed to the adaptor's D-Bus signals, which play a click on
 * a notice. The name is claimed in the constructor and released in the destructor.
 */
#include "tests/app/FakeNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace brevora::test {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationServer::FakeNotificationServer()
{
    // The adaptor is parented to the server, so it is deleted with it, and it exists before
    // registerObject so its interface is exported.
    auto *adaptor = new FakeNotificationAdaptor(*this);
    connect(this, &FakeNotificationServer::actionInvoked, adaptor, &FakeNotificationAdaptor::ActionInvoked);
    connect(this, &FakeNotificationServer::notificationClosed, adaptor,
            &FakeNotificationAdaptor::NotificationClosed);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The service name is requested only if the object registered; either failure leaves
    // m_registered false.
    m_registered = bus.registerObject(objectPath, this) && bus.registerService(serviceName);
}

FakeNotificationServer::~FakeNotificationServer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName);
    bus.unregisterObject(objectPath);
}

QList<FakeNotificationServer::Received> FakeNotificationServer::withSummary(const QString &summary) const
{
    QList<Received> found;
    for (const Received &notice : m_received) {
        if (notice.summary == summary) {
            found.append(notice);
        }
    }
    return found;
}

// Emits the action and then a close with reason 2, which the notification spec defines as
// dismissed by the user.
void FakeNotificationServer::invokeAction(uint id, const QString &key)
{
    emit actionInvoked(id, key);
    emit notificationClosed(id, 2);
}

uint FakeNotificationServer::notify(const QString &appName, const QString &summary, const QString &body,
                                    const QStringList &actions, const QVariantMap &hints)
{
    // Ids start at 1 and rise by one each call, because replacesId is ignored.
    m_received.append({++m_lastId, appName, summary, body, actions, hints});
    return m_lastId;
}

FakeNotificationAdaptor::FakeNotificationAdaptor(FakeNotificationServer &server)
    : QDBusAbstractAdaptor(&server), m_server(server)
{}

QStringList FakeNotificationAdaptor::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
}

// replacesId, appIcon and expireTimeout are accepted only to match the D-Bus signature.
uint FakeNotificationAdaptor::Notify(const QString &appName, uint /*replacesId*/, const QString & /*appIcon*/,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int /*expireTimeout*/)
{
    return m_server.notify(appName, summary, body, actions, hints);
}

// Reason 3 means closed by a CloseNotification call; the stored notice is not removed.
void FakeNotificationAdaptor::CloseNotification(uint id)
{
    emit NotificationClosed(id, 3);
}

// Qt D-Bus sends the reference parameters back as extra output values after the returned name.
QString FakeNotificationAdaptor::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("Brevora tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

} // namespace brevora::test
