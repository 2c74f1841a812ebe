#include "ui/shell/AddLinkFlow.h"

#include "library/ArticleCache.h"
#include "pipeline/LinkAddition.h"
#include "ui/common/AppData.h"
#include "ui/common/AppLog.h"
#include "ui/common/ClipboardLink.h"
#include "ui/common/Panel.h"

#include <QPointer>

namespace brevora {

namespace {

QCoro::Task<> runFlow(QPointer<AddLinkFlow> flow)
{
    co_await flow->addLinkFromPasteboard();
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
    QPointer<AddLinkFlow> self(this);
    // A stored article at the final address is reset to the placeholder, and a new detail view fills it in
    // again.
    const Result<Article, LinkAdditionFailure> added = co_await addLinkToLibrary(clipboardLink(), m_store);
    if (self == nullptr) {
        co_return;
    }
    if (!added) {
        showNoLinkAlert();
        co_return;
    }
    m_appData.selectAddedArticle(added.value());
}

void AddLinkFlow::showNoLinkAlert()
{
    m_appData.setAlertInfo(AlertInfo{AlertType::noLinkAlert, QStringLiteral("Nothing to add"),
                                     QStringLiteral("No link was found in the clipboard.")});
}

} // namespace brevora
