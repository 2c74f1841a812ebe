#include "pipeline/CoreServices.h"

#include "library/ArticleCache.h"
#include "pipeline/ReaderService.h"
#include "platform/CacheFolder.h"
#include "platform/DocumentsFolder.h"
#include "settings/APIKeyManager.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"
#include "settings/SyncContainer.h"

#include <QtConcurrent/QtConcurrentRun>

namespace brevora {

CoreServices::CoreServices() = default;

// The key holders go first and the settings last: the store follows the sync container, which follows the
// settings.
CoreServices::~CoreServices() = default;

Settings &CoreServices::settings()
{
    if (!m_settings) {
        m_settings = std::make_unique<Settings>(Settings::defaultFilePath());
    }
    return *m_settings;
}

ArticleCache &CoreServices::store()
{
    if (!m_store) {
        m_syncContainer = std::make_unique<platform::SyncContainer>(settings());
        // The library is opened on a worker, so that a window program's GUI thread makes no SQLite call,
        // not even at start; the store and the sync container still belong to this thread.
        m_store = QtConcurrent::run([documents = platform::documentsFolder(),
                                     container = m_syncContainer.get(), caches = platform::cachesFolder()] {
                      return std::make_unique<ArticleCache>(documents, container, caches);
                  }).takeResult();
    }
    return *m_store;
}

APIKeyManager &CoreServices::keys()
{
    if (!m_keys) {
        m_keys = std::make_unique<APIKeyManager>();
    }
    return *m_keys;
}

APIKeyStore &CoreServices::keyStore()
{
    if (!m_keyStore) {
        m_keyStore = std::make_unique<APIKeyStore>(keys());
    }
    return *m_keyStore;
}

ReaderService CoreServices::readerService()
{
    return ReaderService(store(), settings(), keyStore());
}

} // namespace brevora
