/*
 * Holds the window's selection, favourites filter, web-view flag and alert, and emits each
 * property's signal only when its value really changes. All three selection entry points go
 * through select, which tells apart three outcomes: the panel changed, the selected article's
 * address changed, or a fresh detail view was asked for. The detail-view counter rises only for
 * the last two, so the single detailViews entry differs and the detail column builds a new view.
 */
#include "ui/common/AppData.h"

#include "ui/common/AppLog.h"

namespace brevora {

AppData::AppData(QObject *parent) : QObject(parent) {}

void AppData::selectArticleAt(const QString &url, const QString &title)
{
    // The placeholder carries only the address and the given title; the detail view reads the full
    // row itself.
    Article article = Article::placeholder(url);
    article.title = title;
    setSelection(Panel::article(article));
}

void AppData::setSelection(std::optional<Panel> selection)
{
    select(std::move(selection), false);
}

void AppData::selectAddedArticle(const Article &article)
{
    select(Panel::article(article), true);
}

void AppData::select(std::optional<Panel> selection, bool newDetailView)
{
    // Example: selectAddedArticle on the article already selected gives changed false and
    // newDetailView true, so no selectionChanged is emitted, but the counter still rises and
    // detailViewsChanged fires.
    const bool changed = m_selection != selection;
    if (!changed && !newDetailView) {
        return;
    }
    // The address must be read before the assignment so the comparison below can see whether it
    // moved.
    const QString previousUrl = selectedArticleUrl();
    m_selection = std::move(selection);
    if (changed) {
        emit selectionChanged();
    }
    const bool urlChanged = selectedArticleUrl() != previousUrl;
    // Moving from one group panel to another leaves the address empty both times, so only
    // selectionChanged fires and the detail view is kept.
    if (!urlChanged && !newDetailView) {
        return;
    }
    // Example: going from article "a" to a site empties the address, so the counter rises (say 3
    // to 4) and both address and view signals fire.
    ++m_detailView;
    qCInfo(appLog).noquote() << QStringLiteral("Selected article: %1").arg(selectedArticleUrl());
    if (urlChanged) {
        emit selectedArticleUrlChanged();
    }
    emit detailViewsChanged();
}

QVariantList AppData::detailViews() const
{
    if (!hasArticleSelection()) {
        return {};
    }
    return {
        QVariantMap{{QStringLiteral("url"), selectedArticleUrl()}, {QStringLiteral("view"), m_detailView}}};
}

QString AppData::selectedArticleUrl() const
{
    const Article *article = m_selection ? m_selection->articleValue() : nullptr;
    return article != nullptr ? article->url : QString();
}

void AppData::setSelectedFilter(const QString &filter)
{
    // Any value other than the two constants is logged and dropped, and the current segment stays.
    if (filter != allFilter && filter != starFilter) {
        qCWarning(appLog).noquote() << QStringLiteral("Unknown favourites filter ignored: %1").arg(filter);
        return;
    }
    if (m_selectedFilter != filter) {
        m_selectedFilter = filter;
        emit selectedFilterChanged();
    }
}

void AppData::setHideWebView(bool hide)
{
    if (m_hideWebView != hide) {
        m_hideWebView = hide;
        emit hideWebViewChanged();
    }
}

void AppData::setAlertInfo(std::optional<AlertInfo> alert)
{
    if (m_alertInfo == alert) {
        return;
    }
    m_alertInfo = std::move(alert);
    if (m_alertInfo) {
        qCInfo(appLog).noquote() << QStringLiteral("Alert: %1").arg(m_alertInfo->title);
    }
    emit alertInfoChanged();
}

} // namespace brevora
