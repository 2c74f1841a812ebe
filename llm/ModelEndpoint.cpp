/*
 * Builds the endpoint a read uses. withModel keeps the address and key and swaps only the model.
 * resolve reads both settings, awaits the stored key, and then validates the address and the key.
 */
#include "llm/ModelEndpoint.h"

#include "settings/APIKeyFormat.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"

namespace brevora {

ModelEndpoint ModelEndpoint::withModel(QString otherModel) const
{
    return ModelEndpoint{baseAddress, key, std::move(otherModel)};
}

QCoro::Task<Result<ModelEndpoint>> ModelEndpoint::resolve(const Settings &settings, APIKeyStore &keys)
{
    // Both settings are read before the key is awaited, as the read starts.
    Result<QUrl> address = settings.openAIBaseAddress();
    QString model = settings.openAIModel();
    const QString key = co_await keys.currentKey();
    // The address is checked before the key, so when both are unusable the address error is the
    // one returned.
    if (!address) {
        co_return address.error();
    }
    if (const Status<> sendable = APIKeyFormat::checkSendable(key); !sendable) {
        co_return sendable.error();
    }
    co_return ModelEndpoint{std::move(address).value(), key, std::move(model)};
}

} // namespace brevora
