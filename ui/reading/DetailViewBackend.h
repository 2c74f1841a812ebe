#pragma once

#include "base/TextBinding.h"
#include "library/Article.h"
#include "pipeline/ReadError.h"
#include "settings/Settings.h"
#include "ui/reading/ReadingContext.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace brevora {

// The state of the detail view of one selected article: the text the reader column shows and its search
// text, the force flag and the error alert, the width rule, the first load and the reload with the busy
// counter, and the toolbar's actions. Main thread only.
//
// The view gets the article's address from the selection and reads its stored row once, on a worker
// thread; the row, when it arrives, gives the star and the summary to show, and is what a load hands to the
// reading pipeline. Reads started here go on after the view is gone; they stop writing to it then.
class DetailViewBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // What the view reads with; a view made in QML is given the program's, and reads the article's row once
    // it has both this and the address.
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
    // The line of facts above the summary: site, date added, category, tags.
    Q_PROPERTY(QString facts READ facts NOTIFY factsChanged)
    // The last failure is one the settings change (the key, the service's address or model).
    Q_PROPERTY(bool failureNeedsSettings READ failureNeedsSettings NOTIFY errorMessageChanged)
    // What the read under way does now ("Summarizing…"); empty while none runs.
    Q_PROPERTY(QString readingStep READ readingStep NOTIFY readingStepChanged)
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
    // The selected article's address, set when the view is made for it; its stored row is read then.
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

    QString result() const { return m_result; }
    void setResult(const QString &text);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool forceReload() const { return m_forceReload; }
    QString errorMessage() const { return m_errorMessage; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    bool failureNeedsSettings() const { return m_failureNeedsSettings; }
    QString readingStep() const { return m_readingStep; }
    // The binding to result that the pipeline writes through; it ignores writes once this is gone.
    TextBinding resultBinding();

    QString facts() const;
    bool isFavorite() const { return m_article.isFavorite; }
    QString favoriteSymbol() const;

    // The program's busy counter.
    int loadingCount() const;
    void setLoadingCount(int count);
    bool busy() const { return loadingCount() > 0; }
    QString reloadSymbol() const;

    // The reader column appeared: once the stored row is there, show its summary, or read the article
    // when it has none.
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
    void readingStepChanged();
    void favoriteChanged();
    void factsChanged();
    void loadingCountChanged();
    // The stored row of the article has been taken in.
    void storedRowArrived();
    // A load the view started has ended (for tests and the window).
    void loadFinished(bool succeeded);

private:
    enum class RowState
    {
        reading,
        arrived,
        // Its summary was shown or its load started; the reader column appearing again reads a new one.
        used
    };

    // One read of the stored row: its number among the reads, the favourite writes taken in when it began,
    // and the address.
    struct RowRead
    {
        quint64 number;
        quint64 favoriteWrites;
        QString url;
    };

    void readStoredRow();
    void takeStoredRow(const RowRead &read, std::optional<Article> row, std::optional<QDateTime> added);
    void useStoredRow();
    // A read filed the article: the facts line takes its site, category and tags.
    void refreshFacts();
    void setForceReload(bool force);
    void setErrorMessage(const QString &message);
    void setReadingStep(const QString &step);
    QCoro::Task<> firstLoad();
    QCoro::Task<> reloadTask();
    QCoro::Task<Status<ReadError>> load();

    ReadingContext *m_reading = nullptr;
    Article m_article;
    std::optional<QDateTime> m_addedDate;
    RowState m_row = RowState::reading;
    // Counts the row reads started, so that only the last one is taken in.
    quint64 m_rowReads = 0;
    bool m_readerWaiting = false;
    // Counts the favourite marks written from this view: a row read before one of them keeps the view's mark.
    quint64 m_favoriteWrites = 0;

    QString m_result;
    QString m_searchText;
    bool m_forceReload = false;
    QString m_errorMessage;
    bool m_showErrorAlert = false;
    bool m_failureNeedsSettings = false;
    QString m_readingStep;

    double m_availableWidth = 0;
    bool m_widthMeasured = false;
    bool m_showWebView = true;
    bool m_showReaderView = true;
    bool m_hideWebView = false;
};

} // namespace brevora
