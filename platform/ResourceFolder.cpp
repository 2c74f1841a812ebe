/*
 * Finds files shipped with the program. resourceFolder answers the override when one is set,
 * otherwise share/brevora one level above the executable's folder. resourcePath answers a path
 * only when a file exists there.
 */
#include "platform/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace brevora::platform {

namespace {

QMutex overrideMutex;

// The string is a function-local static, so it is built on first use rather than during static
// initialization.
QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString resourceFolder()
{
    {
        QMutexLocker lock(&overrideMutex);
        if (!overriddenFolder().isEmpty()) {
            return overriddenFolder();
        }
    }
    // For example, /opt/brevora/bin plus /../share/brevora cleans to /opt/brevora/share/brevora.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brevora"));
}

QString resourcePath(const QString &fileName)
{
    const QFileInfo file(QDir(resourceFolder()).filePath(fileName));
    // Missing paths and folders both give an empty string, so callers only need to test isEmpty.
    return file.isFile() ? file.absoluteFilePath() : QString();
}

void setResourceFolder(const QString &folder)
{
    QMutexLocker lock(&overrideMutex);
    overriddenFolder() = folder;
}

} // namespace brevora::platform
