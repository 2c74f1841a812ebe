#pragma once

#include "app/AlertInfo.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace brevora {

// The application-wide state of the window: the favourites filter, the alert to show and whether the
// detail view hides the web page. One shared instance; read and written on the main thread only.
class AppData : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(
        QString selectedFilter READ selectedFilter WRITE setSelectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(bool hideWebView READ hideWebView WRITE setHideWebView NOTIFY hideWebViewChanged)
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY alertInfoChanged)
    Q_PROPERTY(brevora::AlertInfo alertInfo READ alertInfoOrEmpty NOTIFY alertInfoChanged)

public:
    static inline const QString allFilter = QStringLiteral("all");
    static inline const QString starFilter = QStringLiteral("star");

    static AppData &instance();
    static AppData *create(QQmlEngine *, QJSEngine *);

    // Not default-constructible on purpose: the views must get the shared instance from create().
    explicit AppData(QObject *parent);

    QString selectedFilter() const { return m_selectedFilter; }
    void setSelectedFilter(const QString &filter);
    bool hideWebView() const { return m_hideWebView; }
    void setHideWebView(bool hide);

    const std::optional<AlertInfo> &alertInfo() const { return m_alertInfo; }
    void setAlertInfo(std::optional<AlertInfo> alert);
    bool hasAlert() const { return m_alertInfo.has_value(); }
    AlertInfo alertInfoOrEmpty() const { return m_alertInfo.value_or(AlertInfo{}); }
    // The person dismissed the alert.
    Q_INVOKABLE void dismissAlert() { setAlertInfo(std::nullopt); }

signals:
    void selectedFilterChanged();
    void hideWebViewChanged();
    void alertInfoChanged();

private:
    // Fields in the order they are given their first values.
    QString m_selectedFilter = allFilter;
    std::optional<AlertInfo> m_alertInfo;
    bool m_hideWebView = true;
};

} // namespace brevora
