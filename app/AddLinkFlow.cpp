/*
 * Adds the link on the pasteboard as a placeholder article and selects it, or raises an alert when
 * no usable link is found. trigger starts the coroutine without waiting for it. runFlow and the
 * coroutine itself hold QPointers, so nothing touches the flow object after it is destroyed during
 * an await.
 */
#include "app/AddLinkFlow.h"

#include "acquire/LinkService.h"
#include "app/AppData.h"
#include "app/AppLog.h"
#include "app/Panel.h"
#include "library/ArticleCache.h"

#include <QPointer>

namespace brevora {

namespace {

QCoro::Task<> runFlow(QPointer<AddLinkFlow> flow)
{
    co_await flow->addLinkFromPasteboard();
    // The flow may be destroyed while the address resolves, and the guard skips the signal then.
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
    runFlow(this);
}

QCoro::Task<> AddLinkFlow::addLinkFromPasteboard()
{
    const std::optional<QString> link = LinkService::shared().linkFromPasteboard();
    if (!link) {
        showNoLinkAlert();
        co_return;
    }
    QPointer<AddLinkFlow> self(this);
    const std::optional<QString> finalAddress = co_await LinkService::shared().getFinalURL(*link);
    // The object may have been deleted while the final address was awaited; after that, its
    // members must not be used.
    if (self == nullptr) {
        co_return;
    }
    // A link that cannot be resolved shows the same alert as a missing link.
    if (!finalAddress) {
        showNoLinkAlert();
        co_return;
    }
    // A stored article at this address is reset to the placeholder; the reader fills it in again.
    const Article placeholder = Article::placeholder(*finalAddress);
    m_store.saveArticle(*finalAddress, placeholder);
    m_appData.setSelection(Panel::article(placeholder));
}

void AddLinkFlow::showNoLinkAlert()
{
    m_appData.setAlertInfo(AlertInfo{AlertType::noLinkAlert, QStringLiteral("Nothing to add"),
                                     QStringLiteral("No link was found in the pasteboard.")});
}

} // namespace brevora
