/*
 * Writes and removes the login autostart desktop file. path and contents depend on nothing but the
 * application id and standard locations, so write can be repeated and replaces the file each time.
 */
#include "platform/AutostartEntry.h"

#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brevora::platform {

QString AutostartEntry::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + appIdString() + QStringLiteral(".desktop");
}

QString AutostartEntry::contents()
{
    // The Icon key holds the application id, so the desktop looks the icon up under that name in
    // the icon theme.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brevora\n"
                          "Comment=Keeps the Brevora hot key ready from login\n"
                          "Exec=brevora --background\n"
                          "Icon=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(appIdString());
}

Status<> AutostartEntry::write()
{
    const QString file = path();
    // mkpath also succeeds when the folder already exists, so only a real failure stops the write.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return Error{QCoreApplication::translate("AutostartEntry", "The folder %1 could not be made.")
                         .arg(QFileInfo(file).absolutePath())};
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any previous entry as it was.
    QSaveFile entry(file);
    if (!entry.open(QIODevice::WriteOnly) || entry.write(contents().toUtf8()) < 0 || !entry.commit()) {
        return Error{QCoreApplication::translate("AutostartEntry", "%1 could not be written: %2")
                         .arg(file, entry.errorString())};
    }
    return Done{};
}

Status<> AutostartEntry::remove()
{
    QFile entry(path());
    // A missing entry counts as removed, so remove may be called when autostart was never turned
    // on.
    if (!entry.exists() || entry.remove()) {
        return Done{};
    }
    return Error{QCoreApplication::translate("AutostartEntry", "%1 could not be removed: %2")
                     .arg(entry.fileName(), entry.errorString())};
}

} // namespace brevora::platform
