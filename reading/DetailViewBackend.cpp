/*
 * Backs one article detail view. It holds the shown article, its summary text, the web view switch
 * derived from the width, and the load state, and reads through the injected DetailViewServices.
 * readerAppeared shows a stored summary or starts firstLoad; reload clears the text and starts
 * reloadTask. Both await load, which raises and lowers the shared busy counter around readArticle.
 * Setters emit only on a real change, and the coroutines check a QPointer because the view may be
 * destroyed while a read is pending.
 */
#include "reading/DetailViewBackend.h"

#include "library/ArticleCache.h"
#include "reading/ArticleFavorite.h"
#include "reading/DetailLayout.h"
#include "reading/ShareLink.h"
#include "settings/Settings.h"

#include <QPointer>

namespace brevora {

DetailViewBackend::DetailViewBackend(QObject *parent)
    : DetailViewBackend(DetailViewServices::shared(), parent)
{}

DetailViewBackend::DetailViewBackend(DetailViewServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // A missing store falls back to the shared cache, and a missing storedSummary reads from that
    // store, so a services value with only some members set still works.
    if (!m_services.store) {
        m_services.store = &ArticleCache::shared();
    }
    if (!m_services.storedSummary) {
        m_services.storedSummary = [store = m_services.store](const QString &url) {
            return store->findArticle(url).value_or(Article{}).summary;
        };
    }
}

Settings *DetailViewBackend::settings() const
{
    return &Settings::instance();
}

void DetailViewBackend::setArticleUrl(const QString &url)
{
    // For the same address nothing is re-read, so the favorite state is not refreshed from the
    // store.
    if (url == m_article.url) {
        return;
    }
    // An address that is not in the store still gets a placeholder article, so the page can be
    // shown.
    m_article = m_services.store->findArticle(url).value_or(Article::placeholder(url));
    emit articleUrlChanged();
    emit favoriteChanged();
}

QUrl DetailViewBackend::pageUrl() const
{
    return QUrl(m_article.url, QUrl::StrictMode);
}

void DetailViewBackend::setAvailableWidth(double width)
{
    // The first call always goes through, even when the width equals the initial value, so
    // showWebView is decided once a real width is known.
    if (width == m_availableWidth && m_widthMeasured) {
        return;
    }
    m_widthMeasured = true;
    m_availableWidth = width;
    emit availableWidthChanged();
    const bool show = DetailLayout::showsWebView(width);
    // readerMinimumWidth depends on this flag, so it changes only when the flag flips.
    if (show != m_showWebView) {
        m_showWebView = show;
        emit showWebViewChanged();
    }
}

double DetailViewBackend::readerMinimumWidth() const
{
    return DetailLayout::readerMinimumWidth(m_showWebView);
}

void DetailViewBackend::setResult(const QString &result)
{
    if (result != m_result) {
        m_result = result;
        emit resultChanged();
    }
}

void DetailViewBackend::setSearchText(const QString &text)
{
    if (text != m_searchText) {
        m_searchText = text;
        emit searchTextChanged();
    }
}

void DetailViewBackend::setForceReload(bool force)
{
    if (force != m_forceReload) {
        m_forceReload = force;
        emit forceReloadChanged();
    }
}

void DetailViewBackend::setShowErrorAlert(bool show)
{
    if (show != m_showErrorAlert) {
        m_showErrorAlert = show;
        emit showErrorAlertChanged();
    }
}

QString DetailViewBackend::favoriteSymbol() const
{
    return DetailLayout::favoriteSymbol(m_article.isFavorite);
}

void DetailViewBackend::setLoadingCount(int count)
{
    if (count != m_loadingCount) {
        m_loadingCount = count;
        emit loadingCountChanged();
    }
}

QString DetailViewBackend::reloadSymbol() const
{
    return DetailLayout::reloadSymbol(m_loadingCount);
}

void DetailViewBackend::readerAppeared()
{
    // A stored summary is shown at once and no read starts; an empty summary, or no storedSummary
    // service, leads to firstLoad.
    setResult(m_services.storedSummary ? m_services.storedSummary(m_article.url) : QString());
    if (!m_result.isEmpty()) {
        return;
    }
    // The task starts at once and is not awaited; its outcome arrives through loadFinished.
    firstLoad();
}

QCoro::Task<> DetailViewBackend::firstLoad()
{
    QPointer<DetailViewBackend> self(this);
    // The first load asks readArticle to summarize again, and forceReload stays true until the
    // load ends.
    setForceReload(true);
    const Status<> loaded = co_await load();
    // After the await this object may be gone; self is then null and nothing of the object is
    // touched.
    if (!self) {
        co_return;
    }
    // A failure sets the error text and raises the alert; forceReload is cleared either way.
    if (!loaded) {
        self->m_errorMessage = DetailLayout::loadFailureMessage(loaded.error().description);
        emit self->errorMessageChanged();
        self->setShowErrorAlert(true);
    }
    self->setForceReload(false);
    emit self->loadFinished(bool(loaded));
}

void DetailViewBackend::reload()
{
    setForceReload(true);
    setResult(QString());
    reloadTask();
}

QCoro::Task<> DetailViewBackend::reloadTask()
{
    QPointer<DetailViewBackend> self(this);
    const Status<> loaded = co_await load();
    if (!self) {
        co_return;
    }
    // After a failed reload forceReload stays true, whereas firstLoad clears it in both cases.
    if (loaded) {
        self->setForceReload(false);
    }
    emit self->loadFinished(bool(loaded));
}

QCoro::Task<Status<>> DetailViewBackend::load()
{
    // The read goes on after this view is gone and still lowers the counter it raised.
    const DetailViewServices services = m_services;
    if (services.raiseBusy) {
        services.raiseBusy();
    }
    // Without a readArticle service the load fails with this message, and the busy counter still
    // goes up and then down.
    Status<> read = Error{QStringLiteral("Reading is not available in this build.")};
    if (services.readArticle) {
        // The reader's text goes into this object's result property through the binding.
        read = co_await services.readArticle(m_article, TextBinding::overProperty(this, "result"),
                                             m_forceReload);
    }
    if (services.lowerBusy) {
        services.lowerBusy();
    }
    co_return read;
}

void DetailViewBackend::stop()
{
    // Only the shared counter is reset; this method does nothing to pending reads.
    if (m_services.resetBusy) {
        m_services.resetBusy();
    }
}

void DetailViewBackend::toggleFavorite()
{
    // The answer is nullopt when the article is not in the store, and then the shown state stays
    // as it was.
    if (const auto favorite = ArticleFavorite::toggle(*m_services.store, m_article.url)) {
        m_article.isFavorite = *favorite;
        emit favoriteChanged();
    }
}

void DetailViewBackend::copyLink() const
{
    ShareLink::copyLink(m_article.url);
}

bool DetailViewBackend::openInBrowser() const
{
    return ShareLink::openInBrowser(m_article.url);
}

bool DetailViewBackend::sendByEmail() const
{
    return ShareLink::sendByEmail(m_article.url);
}

} // namespace brevora
