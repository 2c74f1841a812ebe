/*
 * Builds the About window's texts: a translated version line, a fixed licence text, and a list of
 * what/where pairs that places() turns into maps for QML. The library path is asked of the stored
 * function on each placeList call, so a refresh that re-emits placesChanged shows where the
 * library is now. The other places are fixed when the object is made.
 */
#include "ui/shell/AboutInfo.h"

#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

namespace brevora {

AboutInfo::AboutInfo(QString version, std::function<QString()> libraryPath, QString settingsPath,
                     QString cachesFolder, QObject *parent)
    : QObject(parent), m_version(std::move(version)), m_libraryPath(std::move(libraryPath)),
      m_settingsPath(std::move(settingsPath)), m_cachesFolder(std::move(cachesFolder))
{}

QString AboutInfo::versionText() const
{
    return QCoreApplication::translate("AboutInfo", "Version %1").arg(m_version);
}

QString AboutInfo::licenceText()
{
    return QCoreApplication::translate(
        "AboutInfo", "Licence: all rights reserved; Brevora is not released under an "
                     "open-source licence. The libraries it uses, among them Qt, keep their "
                     "own licences.");
}

std::vector<AboutInfo::Place> AboutInfo::placeList() const
{
    // An empty std::function gives an empty path, which the list then shows as the not-open line
    // instead of an empty place.
    const QString library = m_libraryPath ? m_libraryPath() : QString();
    return {
        {QCoreApplication::translate("AboutInfo", "Library"),
         library.isEmpty()
             ? QCoreApplication::translate("AboutInfo", "Not open: the library file could not be opened.")
             : QDir::toNativeSeparators(library)},
        {QCoreApplication::translate("AboutInfo", "Settings"),
         QDir::toNativeSeparators(m_settingsPath) + QStringLiteral(" ([General])")},
        {QCoreApplication::translate("AboutInfo", "Service key"),
         QCoreApplication::translate(
             "AboutInfo", "The desktop keyring (Secret Service), service %1, account openai_apikey")
             .arg(appIdString())},
        {QCoreApplication::translate("AboutInfo", "Site icons"),
         QDir::toNativeSeparators(m_cachesFolder + QStringLiteral("/ImageCache"))},
        {QCoreApplication::translate("AboutInfo", "Log"),
         QCoreApplication::translate("AboutInfo", "The platform log (journald), categories %1.*")
             .arg(appIdString())},
    };
}

QVariantList AboutInfo::places() const
{
    QVariantList list;
    for (const Place &place : placeList()) {
        // Each place becomes a map keyed "what" and "where", the names the view reads.
        list.append(
            QVariantMap{{QStringLiteral("what"), place.what}, {QStringLiteral("where"), place.where}});
    }
    return list;
}

} // namespace brevora
