#pragma once

#include "platform/Updater.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

namespace brevora {

// Mirrors the updater's can-check flag for the "Check for Updates…" menu item, starts checks the person
// asks for and holds what the last check found for the result dialog.
class CheckForUpdatesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window program makes the update check over its updater.")
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY checkFinished)
    Q_PROPERTY(QUrl releaseUrl READ releaseUrl NOTIFY checkFinished)

public:
    // Over the given updater; none leaves the item disabled.
    explicit CheckForUpdatesViewModel(platform::Updater *updater, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    QString resultMessage() const { return m_resultMessage; }
    QUrl releaseUrl() const { return m_releaseUrl; }

    Q_INVOKABLE void checkForUpdates();
    // Opens the newer release's page in the default browser; nothing is downloaded by the program.
    Q_INVOKABLE void openReleasePage() const;

    static QString messageFor(const platform::UpdateCheckResult &result);

signals:
    void canCheckForUpdatesChanged();
    void checkFinished();

private:
    void setCanCheckForUpdates(bool canCheck);
    void showResult(const platform::UpdateCheckResult &result);

    QPointer<platform::Updater> m_updater;
    bool m_canCheckForUpdates = false;
    QString m_resultMessage;
    QUrl m_releaseUrl;
};

} // namespace brevora
