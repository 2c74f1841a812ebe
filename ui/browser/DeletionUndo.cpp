/*
 * Runs deletions and their undos as QtConcurrent tasks chained through m_lastWrite: each task
 * first waits for the one before, so store writes apply in the order they were asked for. m_writes
 * collects every task for waitForWork and the destructor. remove records the offer and starts the
 * expiry timer. undo restores the row on a worker, and a watcher then reselects the article on
 * this object's thread and emits undone.
 */
#include "ui/browser/DeletionUndo.h"

#include "library/ArticleCache.h"
#include "ui/common/AppData.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace brevora {

DeletionUndo::DeletionUndo(ArticleCache &store, AppData &appData, QObject *parent)
    : QObject(parent), m_store(store), m_appData(appData)
{
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(defaultOfferTime);
    connect(&m_expiry, &QTimer::timeout, this, [this] { setOffered(false); });
}

DeletionUndo::~DeletionUndo()
{
    // Blocks until every store write started here has finished.
    waitForWork();
}

void DeletionUndo::remove(const QString &url, bool wasOpen)
{
    ArticleCache *store = &m_store;
    // Each write waits for the one before, so an undo never overtakes its deletion.
    m_lastWrite = QtConcurrent::run([store, url, before = m_lastWrite] {
        QFuture<void>(before).waitForFinished();
        store->deleteArticle(url);
    });
    m_writes.addFuture(m_lastWrite);
    m_url = url;
    m_wasOpen = wasOpen;
    setOffered(true);
    // Restarting the single-shot timer gives each new deletion the full offer time.
    m_expiry.start();
}

void DeletionUndo::undo()
{
    // After expiry, dismissal or an earlier undo there is nothing to take back.
    if (!m_offered) {
        return;
    }
    setOffered(false);
    m_expiry.stop();
    ArticleCache *store = &m_store;
    const QString url = m_url;
    const bool reopen = m_wasOpen;
    QFuture<std::optional<Article>> restored = QtConcurrent::run([store, url, before = m_lastWrite] {
        QFuture<void>(before).waitForFinished();
        // The row is read again only after a successful restore; a failed restore gives nullopt,
        // which undone reports as restored false.
        return store->restoreArticle(url) ? store->findArticle(url) : std::nullopt;
    });
    // The restore becomes the newest write, so a later deletion waits for it.
    m_lastWrite = QFuture<void>(restored);
    m_writes.addFuture(m_lastWrite);
    auto *watcher = new QFutureWatcher<std::optional<Article>>(this);
    // With this object as context, the handler runs on this object's thread even though the
    // restore ran on a worker.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, url, reopen] {
        watcher->deleteLater();
        const std::optional<Article> row = watcher->result();
        // The article reopens only if it was open when deleted and nothing else has been selected
        // since.
        if (row && reopen && !m_appData.hasArticleSelection()) {
            m_appData.setSelection(Panel::article(*row));
        }
        emit undone(url, row.has_value());
    });
    watcher->setFuture(restored);
}

void DeletionUndo::dismiss()
{
    m_expiry.stop();
    setOffered(false);
}

void DeletionUndo::waitForWork()
{
    m_writes.waitForFinished();
}

void DeletionUndo::setOffered(bool offered)
{
    if (offered != m_offered) {
        m_offered = offered;
        emit offeredChanged();
    }
}

} // namespace brevora
