#include "pipeline/CoreServices.h"

#include "library/ArticleCache.h"
#include "pipeline/ReaderService.h"
#include "platform/CacheFolder.h"
#include "platform/DocumentsFolder.h"
#include "settings/APIKeyManager.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"
#include "settings/SyncContainer.h"
#include "sync/LibrarySync.h"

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
        const QString documents = platform::documentsFolder();
        auto [store, recorder] =
            QtConcurrent::run([documents, container = m_syncContainer.get(),
                               caches = platform::cachesFolder()] {
                auto opened = std::make_unique<ArticleCache>(documents, container, caches);
                Result<std::unique_ptr<ChangeRecorder>> prepared = LibrarySync::prepare(*opened, documents);
                return std::pair(std::move(opened), std::move(prepared));
            }).takeResult();
        m_store = std::move(store);
        // Its first pass, and every later one, runs on a thread of its own.
        m_sync = std::make_unique<LibrarySync>(*m_store, m_syncContainer.get(), std::move(recorder));
    }
    return *m_store;
}

LibrarySync &CoreServices::librarySync()
{
    store();
    return *m_sync;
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
