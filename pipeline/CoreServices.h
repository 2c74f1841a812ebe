#pragma once

#include <memory>

namespace brevora {

class APIKeyManager;
class APIKeyStore;
class ArticleCache;
class LibrarySync;
class ReaderService;
class Settings;
namespace platform {
class SyncContainer;
}

// What the window program and the command line are both built on: the user's settings, library and API
// key. Each part is made on its first use (a command that only lists the library never opens the keyring)
// and lives as long as this object. A program's entry makes one and hands the parts to what needs them.
// Main thread.
class CoreServices
{
public:
    CoreServices();
    ~CoreServices();
    CoreServices(const CoreServices &) = delete;
    CoreServices &operator=(const CoreServices &) = delete;

    // Over the user's preferences file.
    Settings &settings();
    // The library in the sync container the settings name, else in the documents folder, with its
    // listing in the caches folder.
    ArticleCache &store();
    // Shares the store's library through the sync folder's change logs; made with the store.
    LibrarySync &librarySync();
    // Reads the stored key when it is first awaited.
    APIKeyManager &keys();
    APIKeyStore &keyStore();
    // Reads into the store with the service and model of the settings and the stored key.
    ReaderService readerService();

private:
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<platform::SyncContainer> m_syncContainer;
    std::unique_ptr<ArticleCache> m_store;
    // After the store, so that it stops (writing what it still has to send) while the store is there.
    std::unique_ptr<LibrarySync> m_sync;
    std::unique_ptr<APIKeyManager> m_keys;
    std::unique_ptr<APIKeyStore> m_keyStore;
};

} // namespace brevora
