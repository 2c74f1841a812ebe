/*
 * Maps an identifier to a folder inside the user's sync folder and creates that folder when it is
 * asked for. The sync folder is copied from Settings at construction and again on each change,
 * always under a mutex, and each change emits identityChanged.
 */
#include "settings/SyncContainer.h"

#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace brevora::platform {

SyncContainer::SyncContainer(Settings &settings, QObject *parent) : QObject(parent)
{
    follow(settings.syncFolder());
    connect(&settings, &Settings::syncFolderChanged, this, [this, &settings] {
        follow(settings.syncFolder());
        emit identityChanged();
    });
}

void SyncContainer::follow(const QString &syncFolder)
{
    std::lock_guard lock(m_mutex);
    m_syncFolder = syncFolder;
}

std::optional<QString> SyncContainer::containerPath(const QString &identifier) const
{
    QString syncFolder;
    {
        // The lock covers only the copy, so the checks and mkpath run without holding it.
        std::lock_guard lock(m_mutex);
        syncFolder = m_syncFolder;
    }
    // The identifier names one folder inside the sync folder, never a path out of it.
    if (syncFolder.isEmpty() || identifier.isEmpty() || identifier.contains(u'/') || identifier == u".." ||
        identifier == u"." || !QFileInfo(syncFolder).isDir()) {
        return std::nullopt;
    }
    const QString container = QDir(syncFolder).filePath(identifier);
    // mkpath also succeeds when the folder already exists; only a failure to create it gives none.
    if (!QDir().mkpath(container)) {
        return std::nullopt;
    }
    return container;
}

} // namespace brevora::platform
