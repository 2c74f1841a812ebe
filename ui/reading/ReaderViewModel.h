#pragma once

#include "base/TextBinding.h"

#include <QObject>
#include <QString>

#include <optional>

namespace brevora {

class ArticleCache;

// The state of reading one article in a detail view: the text shown, the search text, the force flag and
// the error to report. Main thread only. Reads writing to it go on after it is gone; they stop writing to
// it then.
class ReaderViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(bool forceReload READ forceReload WRITE setForceReload NOTIFY forceReloadChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY showErrorAlertChanged)

public:
    explicit ReaderViewModel(QObject *parent = nullptr);
    ~ReaderViewModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString result() const { return m_result; }
    void setResult(const QString &text);
    bool forceReload() const { return m_forceReload; }
    void setForceReload(bool force);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);

    // The binding to result that the pipeline writes through; it ignores writes once this is gone.
    TextBinding resultBinding();

    // The summary of the live article the store holds at address; empty when there is none.
    static QString storedSummary(ArticleCache &store, const QString &address);

signals:
    void searchTextChanged();
    void resultChanged();
    void forceReloadChanged();
    void errorMessageChanged();
    void showErrorAlertChanged();

private:
    QString m_searchText;
    QString m_result;
    bool m_forceReload = false;
    QString m_errorMessage;
    bool m_showErrorAlert = false;
};

} // namespace brevora
