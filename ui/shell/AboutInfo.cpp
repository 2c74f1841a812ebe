#include "ui/shell/AboutInfo.h"

#include "platform/AppInfo.h"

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
    return QStringLiteral("Version ") + m_version;
}

QString AboutInfo::licenceText()
{
    return QStringLiteral("Licence: all rights reserved; Brevora is not released under an open-source "
                          "licence. The libraries it uses, among them Qt, keep their own licences.");
}

std::vector<AboutInfo::Place> AboutInfo::placeList() const
{
    const QString library = m_libraryPath ? m_libraryPath() : QString();
    return {
        {QStringLiteral("Library"), library.isEmpty()
                                        ? QStringLiteral("Not open: the library file could not be opened.")
                                        : QDir::toNativeSeparators(library)},
        {QStringLiteral("Settings"),
         QDir::toNativeSeparators(m_settingsPath) + QStringLiteral(" ([General])")},
        {QStringLiteral("Service key"), QStringLiteral("The desktop keyring (Secret Service), service ") +
                                            appIdString() + QStringLiteral(", account openai_apikey")},
        {QStringLiteral("Site icons"),
         QDir::toNativeSeparators(m_cachesFolder + QStringLiteral("/ImageCache"))},
        {QStringLiteral("Log"),
         QStringLiteral("The platform log (journald), categories ") + appIdString() + QStringLiteral(".*")},
    };
}

QVariantList AboutInfo::places() const
{
    QVariantList list;
    for (const Place &place : placeList()) {
        list.append(
            QVariantMap{{QStringLiteral("what"), place.what}, {QStringLiteral("where"), place.where}});
    }
    return list;
}

} // namespace brevora
