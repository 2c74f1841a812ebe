/*
 * Forwards each D-Bus method of the application interface to the matching signal of the service
 * that owns this adaptor.
 */
#include "platform/ApplicationAdaptor.h"

#include "platform/ApplicationService.h"

namespace brevora::platform {

// With the service as its QObject parent, the adaptor is destroyed with it and is exported when
// the service registers with ExportAdaptors.
ApplicationAdaptor::ApplicationAdaptor(ApplicationService &service)
    : QDBusAbstractAdaptor(&service), m_service(service)
{}

void ApplicationAdaptor::Activate(const QVariantMap & /*platformData*/)
{
    emit m_service.activateRequested();
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap & /*platformData*/)
{
    emit m_service.openRequested(uris);
}

void ApplicationAdaptor::ActivateAction(const QString &actionName, const QVariantList &parameter,
                                        const QVariantMap & /*platformData*/)
{
    emit m_service.actionRequested(actionName, parameter);
}

} // namespace brevora::platform
