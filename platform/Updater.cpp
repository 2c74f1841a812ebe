#include "platform/Updater.h"

#include "platform/Appcast.h"
#include "platform/NetworkAccess.h"
#include "platform/VersionComparison.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace brevora::platform {

namespace {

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
        co_return failure(m_feedUrl.isEmpty() ? QStringLiteral("This build has no update feed.")
                                              : QStringLiteral("A check for updates is already running."));
    }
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
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        networkAccessManager().get(request), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError) {
        co_return failure(
            QStringLiteral("The update feed could not be loaded: %1").arg(reply->errorString()));
    }
    const auto items = parseAppcast(reply->readAll());
    if (!items) {
        co_return failure(items.error().description);
    }
    const auto newest = newestDefaultChannelItem(items.value());
    UpdateCheckResult result;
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
