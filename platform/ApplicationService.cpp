/*
 * Makes one process the session-bus owner of the application id and lets later processes pass
 * their start to it. claim first registers this object, exporting the adaptor made in the
 * constructor, at a path derived from the id. It then requests the name without queueing. handOver
 * is what a secondary process uses afterwards: it sends Open with the links, or Activate, to that
 * path.
 */
#include "platform/ApplicationService.h"

#include "platform/AppInfo.h"
#include "platform/ApplicationAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace brevora::platform {

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
constexpr int handOverTimeoutMs = 10000;

} // namespace

ApplicationService::ApplicationService(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // The adaptor is parented to this object, so it lives and dies with it. It must exist before
    // registerObject so that ExportAdaptors finds it.
    new ApplicationAdaptor(*this);
}

ApplicationService::~ApplicationService()
{
    if (m_registered) {
        m_bus.unregisterObject(objectPath());
    }
}

QString ApplicationService::objectPath()
{
    // Each dot becomes a slash: an id a.b.C gives /a/b/C.
    return QLatin1Char('/') + appIdString().replace(u'.', u'/');
}

ApplicationService::Role ApplicationService::claim()
{
    if (!m_bus.isConnected() || m_bus.interface() == nullptr) {
        return Role::alone;
    }
    // The object is there before the name, so a call that starts this process finds it answered.
    if (!m_registered) {
        // A failed registration leaves m_registered false, so the next claim tries again.
        m_registered = m_bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
        if (!m_registered) {
            return Role::alone;
        }
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(appIdString(), QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        return Role::alone;
    }
    // With DontQueueService, any reply other than ServiceRegistered, such as the name being held
    // elsewhere, counts as secondary; a bus error was already reported as alone.
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Role::primary : Role::secondary;
}

Status<> ApplicationService::handOver(const QStringList &links) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(appIdString(), objectPath(), applicationInterface,
                                       links.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
    // The arguments follow the interface: Open takes the URIs and then the platform data, while
    // Activate takes only the platform data, sent empty.
    if (!links.isEmpty()) {
        call << links;
    }
    call << QVariantMap();
    // Blocks for up to ten seconds waiting for the owner's answer. A timeout arrives as an error
    // message and becomes the returned error.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, handOverTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return Error{reply.errorMessage()};
    }
    return Done{};
}

} // namespace brevora::platform
