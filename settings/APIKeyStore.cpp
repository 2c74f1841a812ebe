#include "settings/APIKeyStore.h"

#include "settings/APIKeyManager.h"

#include <QPointer>

namespace brevora {

APIKeyStore::APIKeyStore(APIKeyManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_openAIAPIKey(manager.apiKey())
{
    // Users expect a key they have just entered to be used at once.
    connect(&m_manager, &APIKeyManager::apiKeyChanged, this, [this] { m_openAIAPIKey = m_manager.apiKey(); });
}

QCoro::Task<QString> APIKeyStore::currentKey()
{
    QPointer<APIKeyStore> self(this);
    co_await m_manager.whenLoaded();
    if (self == nullptr) {
        co_return QString();
    }
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the member.
    const QString key = m_openAIAPIKey;
    co_return key;
}

} // namespace brevora
