/*
 * Connects the add-link flow, the reading context, the import controller and the notification
 * service to one policy that turns events into desktop notices. Added article URLs wait in a set
 * until their first read ends, which then becomes a summary or failure notice; queue runs are
 * counted and reported when a run ends. Every notice passes through notify, which asks
 * NotificationPolicy with the window's current state. Clicking a notice's open action raises the
 * window and selects the article it names.
 */
#include "ui/shell/DesktopIntegration.h"

#include "acquire/HandedLink.h"
#include "ui/common/AppData.h"
#include "ui/common/AppLog.h"
#include "ui/common/Panel.h"
#include "ui/common/ReadingQueueStatus.h"
#include "ui/reading/ReadingContext.h"
#include "ui/shell/AddLinkFlow.h"
#include "ui/shell/ExchangeController.h"

#include <QCoreApplication>

#include <utility>

namespace brevora {

DesktopIntegration::DesktopIntegration(AppData &appData, AddLinkFlow &flow, ReadingContext &reading,
                                       ExchangeController &exchange, Window window, QObject *parent)
    : QObject(parent), m_appData(appData), m_flow(flow), m_window(std::move(window))
{
    connect(&flow, &AddLinkFlow::articleAdded, this,
            [this](const QString &url) { m_waitingForSummary.insert(url); });
    connect(&flow, &AddLinkFlow::nothingToAdd, this,
            [this] { notify(DesktopEvent(DesktopEvent::Kind::nothingToAdd)); });
    connect(&flow, &AddLinkFlow::linkUnreachable, this, [this](const QString &link) {
        DesktopEvent event{DesktopEvent::Kind::addFailed};
        event.title = link;
        event.detail = QCoreApplication::translate(
            "DesktopIntegration", "Finding the final address failed: the address did not answer.");
        notify(event);
    });
    connect(&reading, &ReadingContext::readEnded, this, &DesktopIntegration::takeReadEnd);
    connect(&exchange, &ExchangeController::importEnded, this, [this](const QString &status, bool failed) {
        DesktopEvent event{failed ? DesktopEvent::Kind::importFailed : DesktopEvent::Kind::importFinished};
        event.detail = status;
        notify(event);
    });
    // Notification clicks come back as an action key together with the article URL.
    connect(&m_notifications, &platform::DesktopNotifications::actionInvoked, this,
            &DesktopIntegration::takeAction);
}

void DesktopIntegration::openLinks(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const Result<QString, HandedLinkRefusal> link = HandedLink::parse(argument);
        // Parsed links go to the flow one at a time; a refused argument does not stop the ones
        // after it.
        if (link) {
            m_flow.addHandedLink(link.value());
            continue;
        }
        const QString why = HandedLink::refusalText(link.error());
        qCInfo(appLog).noquote() << QStringLiteral("Link refused: %1").arg(why);
        m_flow.showNotAddedAlert(why);
        DesktopEvent event{DesktopEvent::Kind::linkRefused};
        event.detail = why;
        notify(event);
    }
}

void DesktopIntegration::followQueue(ReadingQueueStatus &queue)
{
    connect(&queue.queue(), &ReadingQueue::articleEnded, this,
            [this](const QString &, const QueueDecision &decision) {
                if (decision.kind == QueueDecision::Kind::done) {
                    ++m_queueRead;
                } else if (decision.kind == QueueDecision::Kind::failed) {
                    ++m_queueFailed;
                }
            });
    connect(&queue, &ReadingQueueStatus::runEnded, this, [this] {
        // A run that read nothing and failed nothing ends without a notice.
        if (m_queueRead + m_queueFailed == 0) {
            return;
        }
        DesktopEvent event(DesktopEvent::Kind::queueFinished);
        // std::exchange hands the counts to the event and zeroes them for the next run.
        event.read = std::exchange(m_queueRead, 0);
        event.failed = std::exchange(m_queueFailed, 0);
        notify(event);
    });
}

void DesktopIntegration::notify(const DesktopEvent &event)
{
    // Nothing is shown when the policy returns no notice for this event and window state.
    if (const std::optional<platform::Notice> notice =
            NotificationPolicy::noticeFor(event, m_window.state())) {
        m_notifications.show(*notice);
    }
}

void DesktopIntegration::takeReadEnd(const QString &url, const ReadResult &result)
{
    // Only the first read of an added article is news; reading it again is the person's own doing.
    if (!m_waitingForSummary.remove(url)) {
        return;
    }
    DesktopEvent event{DesktopEvent::Kind::summaryReady};
    event.url = url;
    // The summaryReady kind stays only for a successful read; an error or a notRead outcome turns
    // it into addFailed with that message, and a title is added when the web view gave one.
    if (!result) {
        event.kind = DesktopEvent::Kind::addFailed;
        event.detail = result.error().message();
    } else if (result.value().notRead) {
        event.kind = DesktopEvent::Kind::addFailed;
        event.detail = result.value().notRead->message();
    } else if (result.value().webViewResult) {
        event.title = result.value().webViewResult->title;
    }
    notify(event);
}

void DesktopIntegration::takeAction(const QString &key, const QString &url)
{
    if (key != NotificationPolicy::openAction) {
        return;
    }
    m_window.raise();
    // The selection changes only for a named article not already shown, so clicking a notice for
    // the open article keeps the current panel.
    if (!url.isEmpty() && m_appData.selectedArticleUrl() != url) {
        m_appData.setSelection(Panel::article(Article::placeholder(url)));
    }
}

} // namespace brevora
