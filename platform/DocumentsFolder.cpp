/*
 * Returns the application's folder under the generic data location and calls mkpath on it each
 * time, leaving an existing folder as it is.
 */
#include "platform/DocumentsFolder.h"

#include "platform/AppInfo.h"

#include <QDir>
#include <QStandardPaths>

namespace brevora::platform {

QString documentsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no data location, the function returns empty rather than building a path at the
    // filesystem root.
    if (data.isEmpty()) {
        return {};
    }
    const QString folder = data + u'/' + QLatin1String(appName);
    QDir().mkpath(folder);
    return folder;
}

} // namespace brevora::platform
