#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace brevora::platform {

// What a check for updates found.
struct UpdateCheckResult
{
    enum class Outcome
    {
        UpToDate,
        UpdateAvailable,
        Failed
    };

    Outcome outcome = Outcome::Failed;
    QString version;     // the newer version to show (UpdateAvailable)
    QUrl releaseUrl;     // where to get it: its download, else its web page (UpdateAvailable)
    QString description; // why the check failed (Failed)
};

// Checks an update feed (an appcast) fixed at build time against the running version. It only reports
// what it found: nothing is downloaded or run, a person follows the link to get a newer release.
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    // The feed address given to the build (empty: this build has no update feed).
    static QUrl builtInFeedUrl();
    // The version of this build, compared with the feed's sparkle:version.
    static QString builtInVersion();

    Updater(QUrl feedUrl, QString currentVersion, QObject *parent = nullptr);

    // Allows checks from now on.
    void start();
    // True once started, while a feed is set and no check runs.
    bool canCheckForUpdates() const;
    QUrl feedUrl() const { return m_feedUrl; }

    // A check asked for by the person; also announced through checkFinished.
    QCoro::Task<UpdateCheckResult> checkForUpdates();

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const brevora::platform::UpdateCheckResult &result);

private:
    QCoro::Task<UpdateCheckResult> runCheck();
    void setChecking(bool checking);

    QUrl m_feedUrl;
    QString m_currentVersion;
    bool m_started = false;
    bool m_checking = false;
};

} // namespace brevora::platform
