#pragma once

#include "library/Article.h"
#include "pipeline/ReadError.h"
#include "ui/reading/ReadingContext.h"
#include "settings/Settings.h"
#include "ui/reading/ReaderViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace brevora {

// Behind the detail view of one selected article: the text the reader column shows and its
// search text, the width rule, the first load and the reload with the busy counter, the error
// alert, and the toolbar's actions.
class DetailViewBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // What the view reads with; a view made in QML is given the program's, and looks the article up
    // once it has both this and the address.
    Q_PROPERTY(brevora::ReadingContext *reading READ reading WRITE setReading NOTIFY readingChanged REQUIRED)
    Q_PROPERTY(brevora::Settings *settings READ settings NOTIFY readingChanged)
    Q_PROPERTY(QString articleUrl READ articleUrl WRITE setArticleUrl NOTIFY articleUrlChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY articleUrlChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(bool showWebView READ showWebView NOTIFY showWebViewChanged)
    Q_PROPERTY(bool showReaderView READ showReaderView NOTIFY showReaderViewChanged)
    Q_PROPERTY(double readerMinimumWidth READ readerMinimumWidth NOTIFY showWebViewChanged)
    Q_PROPERTY(double readerPreferredWidth READ readerPreferredWidth NOTIFY webColumnChanged)
    // The application-wide flag of the toolbar's web-page item, and what it and the width make of the
    // web column.
    Q_PROPERTY(bool hideWebView READ hideWebView WRITE setHideWebView NOTIFY webColumnChanged)
    Q_PROPERTY(bool loadsWebPage READ loadsWebPage NOTIFY webColumnChanged)
    Q_PROPERTY(bool webColumnCollapsed READ webColumnCollapsed NOTIFY webColumnChanged)
    Q_PROPERTY(double webColumnMinimumWidth READ webColumnMinimumWidth NOTIFY webColumnChanged)
    Q_PROPERTY(double webColumnMaximumWidth READ webColumnMaximumWidth NOTIFY webColumnChanged)
    Q_PROPERTY(double webColumnPreferredWidth READ webColumnPreferredWidth NOTIFY webColumnChanged)
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool forceReload READ forceReload NOTIFY forceReloadChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY showErrorAlertChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoriteChanged)
    Q_PROPERTY(QString favoriteSymbol READ favoriteSymbol NOTIFY favoriteChanged)
    Q_PROPERTY(int loadingCount READ loadingCount WRITE setLoadingCount NOTIFY loadingCountChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY loadingCountChanged)
    Q_PROPERTY(QString reloadSymbol READ reloadSymbol NOTIFY loadingCountChanged)

public:
    explicit DetailViewBackend(QObject *parent = nullptr);
    // Reads with the given context, which must outlive this object.
    explicit DetailViewBackend(ReadingContext &reading, QObject *parent = nullptr);

    ReadingContext *reading() const { return m_reading; }
    void setReading(ReadingContext *reading);
    // The reader settings: font, size, line spacing and text colour.
    Settings *settings() const;

    QString articleUrl() const { return m_article.url; }
    // The article is set once, when the view is made for it.
    void setArticleUrl(const QString &url);
    QUrl pageUrl() const;

    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    bool showWebView() const { return m_showWebView; }
    bool showReaderView() const { return m_showReaderView; }
    double readerMinimumWidth() const;
    double readerPreferredWidth() const;
    bool hideWebView() const { return m_hideWebView; }
    void setHideWebView(bool hide);
    bool loadsWebPage() const;
    bool webColumnCollapsed() const;
    double webColumnMinimumWidth() const;
    double webColumnMaximumWidth() const;
    double webColumnPreferredWidth() const;

    QString result() const { return m_viewModel.result(); }
    void setResult(const QString &result) { m_viewModel.setResult(result); }
    QString searchText() const { return m_viewModel.searchText(); }
    void setSearchText(const QString &text) { m_viewModel.setSearchText(text); }
    bool forceReload() const { return m_viewModel.forceReload(); }
    QString errorMessage() const { return m_viewModel.errorMessage(); }
    bool showErrorAlert() const { return m_viewModel.showErrorAlert(); }
    void setShowErrorAlert(bool show) { m_viewModel.setShowErrorAlert(show); }
    ReaderViewModel &viewModel() { return m_viewModel; }

    bool isFavorite() const { return m_article.isFavorite; }
    QString favoriteSymbol() const;

    // The program's busy counter.
    int loadingCount() const;
    void setLoadingCount(int count);
    bool busy() const { return loadingCount() > 0; }
    QString reloadSymbol() const;

    // The reader column appeared: show the stored summary, or read the article when there is none.
    Q_INVOKABLE void readerAppeared();
    // Reads the article again from the start; a failure shows no alert.
    Q_INVOKABLE void reload();
    // The stop item: the spinner goes away at once; the running read goes on.
    Q_INVOKABLE void stop();
    // The star: the stored mark is flipped on a worker thread, and the symbol follows once it is written.
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void copyLink() const;
    Q_INVOKABLE bool openInBrowser() const;
    Q_INVOKABLE bool sendByEmail() const;

signals:
    void readingChanged();
    void articleUrlChanged();
    void availableWidthChanged();
    void showWebViewChanged();
    void showReaderViewChanged();
    void webColumnChanged();
    void resultChanged();
    void searchTextChanged();
    void forceReloadChanged();
    void errorMessageChanged();
    void showErrorAlertChanged();
    void favoriteChanged();
    void loadingCountChanged();
    // A load the view started has ended (for tests and the window).
    void loadFinished(bool succeeded);

private:
    void lookUpArticle();
    QCoro::Task<> firstLoad();
    QCoro::Task<> reloadTask();
    QCoro::Task<Status<ReadError>> load();

    ReadingContext *m_reading = nullptr;
    ReaderViewModel m_viewModel;
    Article m_article;
    double m_availableWidth = 0;
    bool m_widthMeasured = false;
    bool m_showWebView = true;
    bool m_showReaderView = true;
    bool m_hideWebView = false;
};

} // namespace brevora
