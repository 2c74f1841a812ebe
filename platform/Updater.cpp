/*
 * Checks an appcast feed for a newer release. checkForUpdates refuses while checks are not
 * possible; otherwise runCheck fetches the feed with a size limit and a timeout, parses it, and
 * compares the newest default-channel item with the running version. Every problem becomes a
 * Failed result with a readable description. canCheckForUpdates combines start, a usable feed and
 * the checking flag, and each change to it is signalled, so start must be called before any check
 * runs.
 */
#include "platform/Updater.h"

#include "base/DownloadLimits.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "platform/Appcast.h"
#include "platform/VersionComparison.h"

#include <QNetworkRequest>

namespace brevora::platform {

namespace {

// The feed timeout is 30 seconds and is set as the transfer timeout.
constexpr int feedTimeoutMilliseconds = 30000;

UpdateCheckResult failure(QString description)
{
    UpdateCheckResult result;
    result.outcome = UpdateCheckResult::Outcome::Failed;
    result.description = std::move(description);
    return result;
}

} // namespace

QUrl Updater::builtInFeedUrl()
{
    // In strict mode a malformed address gives an invalid URL, and an empty one gives an empty
    // URL; either way canCheckForUpdates stays false.
    return QUrl(QStringLiteral(BREVORA_APPCAST_URL), QUrl::StrictMode);
}

QString Updater::builtInVersion()
{
    return QStringLiteral(BREVORA_VERSION);
}

Updater::Updater(QUrl feedUrl, QString currentVersion, QObject *parent)
    : QObject(parent), m_feedUrl(std::move(feedUrl)), m_currentVersion(std::move(currentVersion))
{}

void Updater::start()
{
    // Comparing before and after emits canCheckForUpdatesChanged only when the combined value
    // actually flips.
    const bool before = canCheckForUpdates();
    m_started = true;
    if (canCheckForUpdates() != before) {
        emit canCheckForUpdatesChanged(canCheckForUpdates());
    }
}

bool Updater::canCheckForUpdates() const
{
    return m_started && m_feedUrl.isValid() && !m_feedUrl.isEmpty() && !m_checking;
}

void Updater::setChecking(bool checking)
{
    const bool before = canCheckForUpdates();
    m_checking = checking;
    if (canCheckForUpdates() != before) {
        emit canCheckForUpdatesChanged(canCheckForUpdates());
    }
}

QCoro::Task<UpdateCheckResult> Updater::checkForUpdates()
{
    if (!canCheckForUpdates()) {
        // An empty feed gets the no-feed text and any other refusal gets the running-check text;
        // refusals do not emit checkFinished.
        co_return failure(m_feedUrl.isEmpty() ? QStringLiteral("This build has no update feed.")
                                              : QStringLiteral("A check for updates is already running."));
    }
    // The flag is set before the await, so a second call during the fetch is refused and listeners
    // see canCheckForUpdates turn false.
    setChecking(true);
    UpdateCheckResult result = co_await runCheck();
    setChecking(false);
    emit checkFinished(result);
    co_return result;
}

QCoro::Task<UpdateCheckResult> Updater::runCheck()
{
    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(feedTimeoutMilliseconds);
    const HttpResult fetched =
        co_await HttpFetch::get(networkAccessManager(), std::move(request), limits::updateFeedBytes);
    if (!fetched) {
        co_return failure(
            QStringLiteral("The update feed could not be loaded: %1").arg(fetched.error().description));
    }
    if (!fetched.value().succeeded()) {
        co_return failure(QStringLiteral("The update feed could not be loaded: the server answered with HTTP "
                                         "status %1.")
                              .arg(fetched.value().status));
    }
    // Parse errors pass on their own description unchanged.
    const auto items = parseAppcast(fetched.value().body);
    if (!items) {
        co_return failure(items.error().description);
    }
    const auto newest = newestDefaultChannelItem(items.value());
    UpdateCheckResult result;
    // No item, or an item that is not newer, means UpToDate: a feed version "0.5.0b1" against a
    // running "0.5.0" ends on the text part "b" after an equal prefix, so it compares as -1.
    if (!newest || compareVersions(newest->version, m_currentVersion) <= 0) {
        result.outcome = UpdateCheckResult::Outcome::UpToDate;
        co_return result;
    }
    result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
    result.version = newest->displayVersion();
    result.releaseUrl = newest->releaseUrl();
    co_return result;
}

} // namespace brevora::platform
