#pragma once

#include <QFuture>
#include <QFutureSynchronizer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace brevora {

class AppData;
class ArticleCache;

// Deletes articles from the sidebar and offers to take the last deletion back for a few seconds. The store
// only marks a row deleted, so taking it back makes the same row live again, favourite, category and all;
// an article that was open when it was deleted opens again. Store writes run on worker threads, in the order
// they were asked for.
class DeletionUndo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model makes the one that deletes its articles.")
    // The message with its Undo is shown.
    Q_PROPERTY(bool offered READ offered NOTIFY offeredChanged)

public:
    static constexpr std::chrono::milliseconds defaultOfferTime{6000};

    // The store and the application state must outlive this object.
    DeletionUndo(ArticleCache &store, AppData &appData, QObject *parent = nullptr);
    ~DeletionUndo() override;

    // Marks the article deleted and offers to undo it; an earlier offer can no longer be taken.
    void remove(const QString &url, bool wasOpen);
    // Takes the offered deletion back.
    Q_INVOKABLE void undo();
    // The message was closed without undoing.
    Q_INVOKABLE void dismiss();

    bool offered() const { return m_offered; }
    QString offeredUrl() const { return m_offered ? m_url : QString(); }
    void setOfferTime(std::chrono::milliseconds time) { m_expiry.setInterval(time); }
    // Waits for the store writes started here.
    void waitForWork();

signals:
    void offeredChanged();
    // A deletion was taken back: restored is false when the row could not be made live again.
    void undone(const QString &url, bool restored);

private:
    void setOffered(bool offered);

    ArticleCache &m_store;
    AppData &m_appData;
    QTimer m_expiry;
    QString m_url;
    bool m_wasOpen = false;
    bool m_offered = false;
    QFuture<void> m_lastWrite;
    QFutureSynchronizer<void> m_writes;
};

} // namespace brevora
