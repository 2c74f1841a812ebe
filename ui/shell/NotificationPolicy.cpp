#include "ui/shell/NotificationPolicy.h"

#include <QCoreApplication>

namespace brevora {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("NotificationPolicy", text);
}

QString trCount(const char *text, int count)
{
    return QCoreApplication::translate("NotificationPolicy", text, nullptr, count);
}

platform::Notice::Action openArticle()
{
    return {NotificationPolicy::openAction, tr("Open")};
}

platform::Notice noticeOf(const DesktopEvent &event)
{
    using Kind = DesktopEvent::Kind;
    const QString article = event.title.isEmpty() ? event.url : event.title;
    switch (event.kind) {
    case Kind::summaryReady:
        return {tr("Summary ready"), NotificationPolicy::escaped(article), {openArticle()}, event.url};
    case Kind::addFailed:
        return {tr("Could not add the link"),
                NotificationPolicy::escaped(QStringLiteral("%1\n%2").arg(article, event.detail)),
                event.url.isEmpty() ? QList<platform::Notice::Action>{}
                                    : QList<platform::Notice::Action>{openArticle()},
                event.url};
    case Kind::nothingToAdd:
        return {tr("Nothing to add"), tr("No link was found in the clipboard."), {}, {}};
    case Kind::linkRefused:
        return {tr("Link refused"), NotificationPolicy::escaped(event.detail), {}, {}};
    case Kind::importFinished:
        return {tr("Import finished"), NotificationPolicy::escaped(event.detail), {}, {}};
    case Kind::importFailed:
        return {tr("Import failed"), NotificationPolicy::escaped(event.detail), {}, {}};
    case Kind::queueFinished:
        return {tr("Reading queue finished"),
                event.failed == 0 ? trCount("%n article(s) read.", event.read)
                                  : trCount("%n article(s) read", event.read) + QStringLiteral(", ") +
                                        trCount("%n failed.", event.failed),
                {},
                {}};
    }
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
    return text.toHtmlEscaped();
}

} // namespace brevora
