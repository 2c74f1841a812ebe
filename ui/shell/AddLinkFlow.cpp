/*
 * Runs the add-link flow: a link from the clipboard or handed in goes through addLinkToLibrary
 * with the store, and the outcome either selects the stored article or raises one of two alerts on
 * AppData, followed by a signal. trigger and addHandedLink each start a detached runFlow coroutine
 * and return; addLink itself can be awaited. QPointer guards let a flow end quietly when the
 * object is destroyed during the await.
 */
#include "ui/shell/AddLinkFlow.h"

#include "library/ArticleCache.h"
#include "pipeline/LinkAddition.h"
#include "ui/common/AppData.h"
#include "ui/common/AppLog.h"
#include "ui/common/ClipboardLink.h"
#include "ui/common/Panel.h"

#include <QCoreApplication>
#include <QPointer>

namespace brevora {

namespace {

// Started and not awaited; finished is emitted only if the flow object still exists after addLink.
QCoro::Task<> runFlow(QPointer<AddLinkFlow> flow, std::optional<QString> link, bool fromClipboard)
{
    co_await flow->addLink(std::move(link), fromClipboard);
    if (flow != nullptr) {
        emit flow->finished();
    }
}

} // namespace

AddLinkFlow::AddLinkFlow(AppData &appData, ArticleCache &store, QObject *parent)
    : QObject(parent), m_appData(appData), m_store(store)
{}

void AddLinkFlow::trigger()
{
    qCInfo(appLog) << "Add link";
    runFlow(this, clipboardLink(), true);
}

void AddLinkFlow::addHandedLink(const QString &link)
{
    qCInfo(appLog).noquote() << QStringLiteral("Add handed link: %1").arg(link);
    runFlow(this, link, false);
}

QCoro::Task<> AddLinkFlow::addLinkFromPasteboard()
{
    return addLink(clipboardLink(), true);
}

QCoro::Task<> AddLinkFlow::addLink(std::optional<QString> link, bool fromClipboard)
{
    // Held across the await: the flow may be deleted while the address is resolved, and nothing
    // after it may touch members then.
    QPointer<AddLinkFlow> self(this);
    // Copied before the link is moved into the call, so the alert and linkUnreachable can still
    // name it.
    const std::optional<QString> given = link;
    // A stored article at the final address is reset to the placeholder, and a new detail view fills it in
    // again.
    const Result<Article, LinkAdditionFailure> added = co_await addLinkToLibrary(std::move(link), m_store);
    if (self == nullptr) {
        co_return;
    }
    if (!added) {
        // A clipboard flow or an absent link gets the "Nothing to add" alert whatever the failure;
        // only a handed link gets an alert naming its address.
        if (fromClipboard || !given) {
            showNoLinkAlert();
        } else {
            showNotAddedAlert(
                QCoreApplication::translate("AddLinkFlow", "No final address was found for %1.").arg(*given));
        }
        // The signal follows the failure kind, not the alert: noLink emits nothingToAdd, any other
        // failure emits linkUnreachable with the given link, or an empty string when there was
        // none.
        if (added.error() == LinkAdditionFailure::noLink) {
            emit nothingToAdd();
        } else {
            emit linkUnreachable(given.value_or(QString()));
        }
        co_return;
    }
    // Selection comes before articleAdded, so listeners find the new article already selected.
    m_appData.selectAddedArticle(added.value());
    emit articleAdded(added.value().url);
}

void AddLinkFlow::showNoLinkAlert()
{
    m_appData.setAlertInfo(
        AlertInfo{AlertType::noLinkAlert, QCoreApplication::translate("AddLinkFlow", "Nothing to add"),
                  QCoreApplication::translate("AddLinkFlow", "No link was found in the clipboard.")});
}

void AddLinkFlow::showNotAddedAlert(const QString &why)
{
    m_appData.setAlertInfo(AlertInfo{AlertType::linkNotAddedAlert,
                                     QCoreApplication::translate("AddLinkFlow", "Link not added"), why});
}

} // namespace brevora
