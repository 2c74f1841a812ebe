#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include <functional>

namespace brevora {

// What the About window says: the program's version, its licence, and where the library, the settings, the
// key, the site icons and the log live (each place as it is on this machine).
class AboutInfo : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString licenceText READ licenceText CONSTANT)
    Q_PROPERTY(QVariantList places READ places NOTIFY placesChanged)

public:
    struct Place
    {
        QString what;
        QString where;
    };

    // libraryPath is asked each time the places are read, since the library moves with the sync folder.
    AboutInfo(QString version, std::function<QString()> libraryPath, QString settingsPath,
              QString cachesFolder, QObject *parent = nullptr);

    QString versionText() const;
    static QString licenceText();
    std::vector<Place> placeList() const;
    // placeList as {"what", "where"} maps for the view.
    QVariantList places() const;

    // The window is about to show: the places are read again.
    Q_INVOKABLE void refresh() { emit placesChanged(); }

signals:
    void placesChanged();

private:
    QString m_version;
    std::function<QString()> m_libraryPath;
    QString m_settingsPath;
    QString m_cachesFolder;
};

} // namespace brevora
