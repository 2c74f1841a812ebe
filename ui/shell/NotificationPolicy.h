#pragma once

#include "platform/DesktopNotifications.h"

#include <QString>

#include <optional>

namespace brevora {

// Something that happened in the background that the person may want to hear of.
struct DesktopEvent
{
    enum class Kind
    {
        summaryReady,   // an added article's summary is made
        addFailed,      // an add failed: detail says which step and why
        nothingToAdd,   // the clipboard held no link
        linkRefused,    // an address handed from outside was refused: detail says why
        importFinished, // an import ended: detail is its status line with the counts
        importFailed,   // an import failed: detail says why
        queueFinished,  // a run of the reading queue ended: read and failed are its counts
    };

    explicit DesktopEvent(Kind kind) : kind(kind) {}

    Kind kind;
    // The article's address and title, for the article events.
    QString url;
    QString title;
    QString detail;
    int read = 0;
    int failed = 0;
};

// What the person sees of the window when the event comes.
struct WindowState
{
    bool active = false;
    QString shownArticleUrl;
};

// Whether an event becomes a desktop notification, and its texts. Only while the window is not the active
// one: an active window already shows the alert or the article.
class NotificationPolicy
{
public:
    static inline const QString openAction = QStringLiteral("open");

    static std::optional<platform::Notice> noticeFor(const DesktopEvent &event, const WindowState &window);
    // Body text is markup to many notification servers: text from pages and files is shown as it is.
    static QString escaped(const QString &text);
};

} // namespace brevora
