#pragma once

#include "base/Result.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace brevora {

class APIKeyStore;
class Settings;

// Where a read's model requests go and what they carry: the chat service's base address, the key and
// the model id. Worked out once when a read starts, so every stage of that read asks the same service
// with the same key, whatever the settings hold by the time the stage runs.
struct ModelEndpoint
{
    QUrl baseAddress;
    QString key;
    QString model;

    // The same service and key with another model (the tag stage asks a fixed one).
    ModelEndpoint withModel(QString otherModel) const;

    // The service address and model of the settings with the store's key, once the stored key has been
    // read. Fails, with the error a request would give, when none could be sent: the stored address
    // cannot be used, or the key holds a control character. A missing key is no failure here: the
    // requests go out without one and the service's answer says why it refuses them.
    static QCoro::Task<Result<ModelEndpoint>> resolve(const Settings &settings, APIKeyStore &keys);

    friend bool operator==(const ModelEndpoint &, const ModelEndpoint &) = default;
};

} // namespace brevora
