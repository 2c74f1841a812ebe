#pragma once

#include "pipeline/ReadOutcome.h"
#include "platform/DesktopNotifications.h"
#include "ui/shell/NotificationPolicy.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

namespace brevora {

class AddLinkFlow;
class AppData;
class ExchangeController;
class ReadingContext;
class ReadingQueueStatus;

// The program among the desktop's other programs: adds the links handed to it from outside through the
// add-link flow, and tells of adds, imports and refusals with desktop notifications while its window is
// not the active one. Main thread.
class DesktopIntegration : public QObject
{
    Q_OBJECT

public:
    // How this part reaches the main window: bringing it forward (made first when needed) and what it shows.
    struct Window
    {
        std::function<void()> raise;
        std::function<WindowState()> state;
    };

    DesktopIntegration(AppData &appData, AddLinkFlow &flow, ReadingContext &reading,
                       ExchangeController &exchange, Window window, QObject *parent = nullptr);

    // The addresses of a second start, "Open with" or a brevora: link: each web address is added, anything
    // else refused with the alert and a notification.
    void openLinks(const QStringList &arguments);
    // Tells of each run of the reading queue that read something, with its counts.
    void followQueue(ReadingQueueStatus &queue);
    // Shows the event as a notification when the policy says so.
    void notify(const DesktopEvent &event);

private:
    void takeReadEnd(const QString &url, const ReadResult &result);
    void takeAction(const QString &key, const QString &url);

    AppData &m_appData;
    AddLinkFlow &m_flow;
    Window m_window;
    platform::DesktopNotifications m_notifications;
    // Articles added whose first read has not ended yet.
    QSet<QString> m_waitingForSummary;
    // The articles the running queue run read, and those that failed for good.
    int m_queueRead = 0;
    int m_queueFailed = 0;
};

} // namespace brevora
