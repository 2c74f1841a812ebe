#include "ui/reading/DetailViewBackend.h"

#include "library/ArticleCache.h"
#include "settings/Settings.h"
#include "ui/reading/ArticleFavorite.h"
#include "ui/reading/DetailLayout.h"
#include "ui/reading/ProgressViewManager.h"
#include "ui/reading/ReadingContext.h"
#include "ui/reading/ShareLink.h"

#include <QPointer>

namespace brevora {

DetailViewBackend::DetailViewBackend(QObject *parent) : QObject(parent)
{
    connect(&m_viewModel, &ReaderViewModel::resultChanged, this, &DetailViewBackend::resultChanged);
    connect(&m_viewModel, &ReaderViewModel::searchTextChanged, this, &DetailViewBackend::searchTextChanged);
    connect(&m_viewModel, &ReaderViewModel::forceReloadChanged, this, &DetailViewBackend::forceReloadChanged);
    connect(&m_viewModel, &ReaderViewModel::errorMessageChanged, this,
            &DetailViewBackend::errorMessageChanged);
    connect(&m_viewModel, &ReaderViewModel::showErrorAlertChanged, this,
            &DetailViewBackend::showErrorAlertChanged);
}

DetailViewBackend::DetailViewBackend(ReadingContext &reading, QObject *parent) : DetailViewBackend(parent)
{
    setReading(&reading);
}

void DetailViewBackend::setReading(ReadingContext *reading)
{
    if (reading == m_reading) {
        return;
    }
    if (m_reading != nullptr) {
        disconnect(&m_reading->busy(), nullptr, this, nullptr);
    }
    m_reading = reading;
    if (m_reading != nullptr) {
        connect(&m_reading->busy(), &ProgressViewManager::loadingCountChanged, this,
                &DetailViewBackend::loadingCountChanged);
    }
    emit readingChanged();
    emit loadingCountChanged();
    lookUpArticle();
}

Settings *DetailViewBackend::settings() const
{
    return m_reading != nullptr ? &m_reading->settings() : nullptr;
}

void DetailViewBackend::setArticleUrl(const QString &url)
{
    if (url == m_article.url) {
        return;
    }
    m_article = Article::placeholder(url);
    lookUpArticle();
    emit articleUrlChanged();
    emit favoriteChanged();
}

void DetailViewBackend::lookUpArticle()
{
    if (m_reading == nullptr || m_article.url.isEmpty()) {
        return;
    }
    const QString url = m_article.url;
    m_article = m_reading->store().findArticle(url).value_or(Article::placeholder(url));
    emit favoriteChanged();
}

QUrl DetailViewBackend::pageUrl() const
{
    return QUrl(m_article.url, QUrl::StrictMode);
}

void DetailViewBackend::setAvailableWidth(double width)
{
    if (width == m_availableWidth && m_widthMeasured) {
        return;
    }
    m_widthMeasured = true;
    m_availableWidth = width;
    emit availableWidthChanged();
    const bool show = DetailLayout::showsWebView(width);
    if (show != m_showWebView) {
        m_showWebView = show;
        emit showWebViewChanged();
    }
    emit webColumnChanged();
}

double DetailViewBackend::readerMinimumWidth() const
{
    return DetailLayout::readerMinimumWidth(m_showWebView);
}

double DetailViewBackend::readerPreferredWidth() const
{
    return DetailLayout::readerPreferredWidth(m_hideWebView, m_showWebView, m_availableWidth);
}

void DetailViewBackend::setHideWebView(bool hide)
{
    if (hide != m_hideWebView) {
        m_hideWebView = hide;
        emit webColumnChanged();
    }
}

bool DetailViewBackend::loadsWebPage() const
{
    return DetailLayout::loadsWebPage(m_hideWebView);
}

bool DetailViewBackend::webColumnCollapsed() const
{
    return DetailLayout::webColumnCollapsed(m_hideWebView, m_showWebView);
}

double DetailViewBackend::webColumnMinimumWidth() const
{
    return DetailLayout::webColumnMinimumWidth(m_hideWebView, m_showWebView);
}

double DetailViewBackend::webColumnMaximumWidth() const
{
    return DetailLayout::webColumnMaximumWidth(m_hideWebView, m_showWebView);
}

double DetailViewBackend::webColumnPreferredWidth() const
{
    return DetailLayout::webColumnPreferredWidth(m_hideWebView, m_showWebView, m_availableWidth);
}

QString DetailViewBackend::favoriteSymbol() const
{
    return DetailLayout::favoriteSymbol(m_article.isFavorite);
}

int DetailViewBackend::loadingCount() const
{
    return m_reading != nullptr ? m_reading->busy().loadingCount() : 0;
}

void DetailViewBackend::setLoadingCount(int count)
{
    if (m_reading != nullptr) {
        m_reading->busy().setLoadingCount(count);
    }
}

QString DetailViewBackend::reloadSymbol() const
{
    return DetailLayout::reloadSymbol(loadingCount());
}

void DetailViewBackend::readerAppeared()
{
    if (m_reading == nullptr) {
        return;
    }
    m_viewModel.setResult(ReaderViewModel::storedSummary(m_reading->store(), m_article.url));
    if (!m_viewModel.result().isEmpty()) {
        return;
    }
    firstLoad();
}

QCoro::Task<> DetailViewBackend::firstLoad()
{
    QPointer<DetailViewBackend> self(this);
    m_viewModel.setForceReload(true);
    const Status<ReadError> loaded = co_await load();
    if (!self) {
        co_return;
    }
    ReaderViewModel &model = self->m_viewModel;
    if (!loaded) {
        model.setErrorMessage(DetailLayout::loadFailureMessage(loaded.error().message()));
        model.setShowErrorAlert(true);
    }
    model.setForceReload(false);
    emit self->loadFinished(bool(loaded));
}

void DetailViewBackend::reload()
{
    if (m_reading == nullptr) {
        return;
    }
    m_viewModel.setForceReload(true);
    m_viewModel.setResult(QString());
    reloadTask();
}

QCoro::Task<> DetailViewBackend::reloadTask()
{
    QPointer<DetailViewBackend> self(this);
    const Status<ReadError> loaded = co_await load();
    if (!self) {
        co_return;
    }
    if (loaded) {
        self->m_viewModel.setForceReload(false);
    }
    emit self->loadFinished(bool(loaded));
}

QCoro::Task<Status<ReadError>> DetailViewBackend::load()
{
    // The read goes on after this view is gone (it works on its own copy of the service) and still
    // lowers the counter it raised, which the program keeps.
    ProgressViewManager &progress = m_reading->busy();
    progress.raiseBusy();
    const ReadResult read = co_await m_reading->readerService().readArticle(
        m_article, m_viewModel.resultBinding(), m_viewModel.forceReload());
    progress.lowerBusy();
    if (!read) {
        co_return read.error();
    }
    co_return Done{};
}

void DetailViewBackend::stop()
{
    setLoadingCount(0);
}

void DetailViewBackend::toggleFavorite()
{
    if (m_reading == nullptr) {
        return;
    }
    ArticleFavorite::toggleLater(m_reading->store(), m_article.url)
        .then(this, [this, url = m_article.url](std::optional<bool> favorite) {
            if (favorite && url == m_article.url) {
                m_article.isFavorite = *favorite;
                emit favoriteChanged();
            }
        });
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
