/*
 * Bridges the updater to the "Check for Updates…" menu item and its result dialog: it mirrors the
 * updater's can-check flag, starts a check on request and turns each checkFinished result into a
 * message and, for an available update only, a release address. The check runs as a detached
 * coroutine whose result is discarded; the outcome arrives only through the updater's
 * checkFinished signal. With a null updater nothing is connected and the flag stays false.
 */
#include "ui/shell/CheckForUpdatesViewModel.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace brevora {

namespace {

// Started and left to run; the result arrives through the updater's checkFinished.
QCoro::Task<> runUserCheck(platform::Updater *updater)
{
    co_await updater->checkForUpdates();
}

} // namespace

CheckForUpdatesViewModel::CheckForUpdatesViewModel(platform::Updater *updater, QObject *parent)
    : QObject(parent), m_updater(updater)
{
    // A null updater leaves no connections and canCheckForUpdates false.
    if (m_updater == nullptr) {
        return;
    }
    // The flag may be reported from anywhere; it is applied here, on this object's thread.
    connect(m_updater, &platform::Updater::canCheckForUpdatesChanged, this,
            &CheckForUpdatesViewModel::setCanCheckForUpdates, Qt::AutoConnection);
    connect(m_updater, &platform::Updater::checkFinished, this, &CheckForUpdatesViewModel::showResult);
    // Read once here so the flag is right before any change is reported; since the field starts
    // false, only a true value emits.
    setCanCheckForUpdates(m_updater->canCheckForUpdates());
}

void CheckForUpdatesViewModel::setCanCheckForUpdates(bool canCheck)
{
    // Emits only on a real change, so repeated reports of the same flag send no notification.
    if (m_canCheckForUpdates != canCheck) {
        m_canCheckForUpdates = canCheck;
        emit canCheckForUpdatesChanged();
    }
}

void CheckForUpdatesViewModel::checkForUpdates()
{
    // The updater's own flag is asked rather than the mirrored one, which may lag a queued report.
    if (m_updater != nullptr && m_updater->canCheckForUpdates()) {
        runUserCheck(m_updater);
    }
}

QString CheckForUpdatesViewModel::messageFor(const platform::UpdateCheckResult &result)
{
    using Outcome = platform::UpdateCheckResult::Outcome;
    switch (result.outcome) {
    case Outcome::UpToDate:
        return QCoreApplication::translate("CheckForUpdatesViewModel", "Brevora is up to date.");
    case Outcome::UpdateAvailable:
        return QCoreApplication::translate("CheckForUpdatesViewModel", "Brevora %1 is available.")
            .arg(result.version);
    case Outcome::Failed:
        // Failed leaves the switch for the failure message below, with the updater's description
        // appended after the sentence.
        break;
    }
    return QCoreApplication::translate("CheckForUpdatesViewModel", "The check for updates failed. %1")
        .arg(result.description);
}

void CheckForUpdatesViewModel::showResult(const platform::UpdateCheckResult &result)
{
    m_resultMessage = messageFor(result);
    // The release address is kept only for an available update; any other result clears it, so
    // openReleasePage then does nothing.
    m_releaseUrl =
        result.outcome == platform::UpdateCheckResult::Outcome::UpdateAvailable ? result.releaseUrl : QUrl();
    // One signal notifies both resultMessage and releaseUrl, so it is emitted after both are set.
    emit checkFinished();
}

void CheckForUpdatesViewModel::openReleasePage() const
{
    if (!m_releaseUrl.isEmpty()) {
        QDesktopServices::openUrl(m_releaseUrl);
    }
}

} // namespace brevora
