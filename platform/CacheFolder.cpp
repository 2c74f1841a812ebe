/*
 * Builds the cache folder path from the generic cache location and the application name, without
 * creating the folder.
 */
#include "platform/CacheFolder.h"

#include "platform/AppInfo.h"

#include <QStandardPaths>

namespace brevora::platform {

QString cachesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
           QLatin1String(appName);
}

} // namespace brevora::platform
