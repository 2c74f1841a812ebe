/*
 * Turns background events into desktop notification texts, but only while the window is not the
 * active one; an active window gets nothing. noticeOf picks the title, body, actions and article
 * address for each kind of event. Text that comes from pages, files or errors is HTML-escaped
 * before it goes into a body, while the program's own translated texts are used as they are.
 */
#include "ui/shell/NotificationPolicy.h"

#include <QCoreApplication>

namespace brevora {

namespace {

platform::Notice::Action openArticle()
{
    // The action's identifier is the fixed openAction string, which the code receiving the
    // notification's actions can compare against. Only its label is translated.
    return {NotificationPolicy::openAction, QCoreApplication::translate("NotificationPolicy", "Open")};
}

platform::Notice noticeOf(const DesktopEvent &event)
{
    using Kind = DesktopEvent::Kind;
    // An article without a title is named by its address instead.
    const QString article = event.title.isEmpty() ? event.url : event.title;
    switch (event.kind) {
    case Kind::summaryReady:
        return {QCoreApplication::translate("NotificationPolicy", "Summary ready"),
                NotificationPolicy::escaped(article),
                {openArticle()},
                event.url};
    // The Open action is offered only when there is an address to open. The body puts the article
    // and the reason on two lines.
    case Kind::addFailed:
        return {QCoreApplication::translate("NotificationPolicy", "Could not add the link"),
                NotificationPolicy::escaped(QStringLiteral("%1\n%2").arg(article, event.detail)),
                event.url.isEmpty() ? QList<platform::Notice::Action>{}
                                    : QList<platform::Notice::Action>{openArticle()},
                event.url};
    case Kind::nothingToAdd:
        return {QCoreApplication::translate("NotificationPolicy", "Nothing to add"),
                QCoreApplication::translate("NotificationPolicy", "No link was found in the clipboard."),
                {},
                {}};
    case Kind::linkRefused:
        return {QCoreApplication::translate("NotificationPolicy", "Link refused"),
                NotificationPolicy::escaped(event.detail),
                {},
                {}};
    case Kind::importFinished:
        return {QCoreApplication::translate("NotificationPolicy", "Import finished"),
                NotificationPolicy::escaped(event.detail),
                {},
                {}};
    case Kind::importFailed:
        return {QCoreApplication::translate("NotificationPolicy", "Import failed"),
                NotificationPolicy::escaped(event.detail),
                {},
                {}};
    // The plural forms come from %n. With read 3 and failed 0 the body is "3 article(s) read.";
    // with failed 2 it becomes "3 article(s) read, 2 failed."
    case Kind::queueFinished:
        return {QCoreApplication::translate("NotificationPolicy", "Reading queue finished"),
                event.failed == 0 ? QCoreApplication::translate("NotificationPolicy", "%n article(s) read.",
                                                                nullptr, event.read)
                                  : QCoreApplication::translate("NotificationPolicy", "%n article(s) read",
                                                                nullptr, event.read) +
                                        QStringLiteral(", ") +
                                        QCoreApplication::translate("NotificationPolicy", "%n failed.",
                                                                    nullptr, event.failed),
                {},
                {}};
    }
    // This is reached only for a kind value outside the listed cases, and it yields an empty
    // notice.
    return {};
}

} // namespace

std::optional<platform::Notice> NotificationPolicy::noticeFor(const DesktopEvent &event,
                                                              const WindowState &window)
{
    if (window.active) {
        return std::nullopt;
    }
    return noticeOf(event);
}

QString NotificationPolicy::escaped(const QString &text)
{
    // Entities replace <, >, & and ". For example, "a<b & c" becomes "a&lt;b &amp; c".
    return text.toHtmlEscaped();
}

} // namespace brevora
