#pragma once

#include "ui/common/AlertInfo.h"
#include "ui/common/Panel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include <optional>

namespace brevora {

// The application-wide state of the window: the selection, the favourites filter, the alert to show and
// whether the detail view hides the web page. The window program makes one and gives it to the views as
// the singleton "AppData"; read and written on the main thread only.
class AppData : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasArticleSelection READ hasArticleSelection NOTIFY selectedArticleUrlChanged)
    // The address of the selected article, empty without one; the detail view and the highlight of a
    // line follow it, so changes to other fields of the selected article do not replace them.
    Q_PROPERTY(QString selectedArticleUrl READ selectedArticleUrl NOTIFY selectedArticleUrlChanged)
    // The detail view the detail column holds: none without an article selection, else one entry with the
    // selected address ("url") and the number of the view made for it ("view"). An entry that differs from
    // the last one stands for a new view.
    Q_PROPERTY(QVariantList detailViews READ detailViews NOTIFY detailViewsChanged)
    // "all" or "star"; anything else is refused, so exactly one segment of the filter is on.
    Q_PROPERTY(
        QString selectedFilter READ selectedFilter WRITE setSelectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(bool favouritesOnly READ favouritesOnly NOTIFY selectedFilterChanged)
    Q_PROPERTY(bool hideWebView READ hideWebView WRITE setHideWebView NOTIFY hideWebViewChanged)
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY alertInfoChanged)
    // The program's reading queue, for the marks of the sidebar's lines; none until the program sets it.
    Q_PROPERTY(QObject *readingQueue READ readingQueue CONSTANT)
    Q_PROPERTY(brevora::AlertInfo alertInfo READ alertInfoOrEmpty NOTIFY alertInfoChanged)

public:
    static inline const QString allFilter = QStringLiteral("all");
    static inline const QString starFilter = QStringLiteral("star");

    explicit AppData(QObject *parent = nullptr);

    const std::optional<Panel> &selection() const { return m_selection; }
    void setSelection(std::optional<Panel> selection);
    // Selects an article the add-link flow has just stored (again): its detail view is made afresh even when
    // it was selected already, so it reads the article again.
    void selectAddedArticle(const Article &article);
    bool hasArticleSelection() const { return !selectedArticleUrl().isEmpty(); }
    QString selectedArticleUrl() const;
    Q_INVOKABLE void clearSelection() { setSelection(std::nullopt); }
    // Selects the article at url as a line outside the library's groups names it (the detail view reads
    // the row itself).
    Q_INVOKABLE void selectArticleAt(const QString &url, const QString &title);
    QVariantList detailViews() const;

    QString selectedFilter() const { return m_selectedFilter; }
    // A segment of the favourites filter chosen; the one already chosen stays chosen.
    Q_INVOKABLE void setSelectedFilter(const QString &filter);
    bool favouritesOnly() const { return m_selectedFilter == starFilter; }
    bool hideWebView() const { return m_hideWebView; }
    void setHideWebView(bool hide);

    const std::optional<AlertInfo> &alertInfo() const { return m_alertInfo; }
    void setAlertInfo(std::optional<AlertInfo> alert);
    bool hasAlert() const { return m_alertInfo.has_value(); }
    AlertInfo alertInfoOrEmpty() const { return m_alertInfo.value_or(AlertInfo{}); }
    // The person dismissed the alert.
    Q_INVOKABLE void dismissAlert() { setAlertInfo(std::nullopt); }

    QObject *readingQueue() const { return m_readingQueue; }
    // Set once, before the window is loaded.
    void setReadingQueue(QObject *queue) { m_readingQueue = queue; }

signals:
    void selectionChanged();
    void selectedArticleUrlChanged();
    void detailViewsChanged();
    void selectedFilterChanged();
    void hideWebViewChanged();
    void alertInfoChanged();

private:
    QObject *m_readingQueue = nullptr;
    void select(std::optional<Panel> selection, bool newDetailView);

    // Fields in the order they are given their first values.
    std::optional<Panel> m_selection;
    int m_detailView = 0;
    QString m_selectedFilter = allFilter;
    std::optional<AlertInfo> m_alertInfo;
    bool m_hideWebView = true;
};

} // namespace brevora
