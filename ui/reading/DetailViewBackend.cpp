/*
 * Keeps the detail view's state on the main thread and sends store reads and favourite writes to
 * worker threads, taking their results back through whenDone. Setting the context or the address
 * starts a row read. readerAppeared and takeStoredRow meet in useStoredRow, which shows the stored
 * summary or starts firstLoad when it is empty. Loads raise the shared busy counter, defer to the
 * reading queue, and report steps and failures through properties. Width and toolbar values are
 * passed to DetailLayout with the measured width and the hide flag.
 */
#include "ui/reading/DetailViewBackend.h"

#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "settings/Settings.h"
#include "ui/common/ReadingQueueStatus.h"
#include "ui/reading/ArticleFacts.h"
#include "ui/reading/ArticleFavorite.h"
#include "ui/reading/DetailLayout.h"
#include "ui/reading/ProgressViewManager.h"
#include "ui/reading/ReadingContext.h"
#include "ui/reading/ShareLink.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace brevora {

namespace {

// Writes the field and emits its change signal only when the value differs, so QML bindings are
// not re-evaluated for a write of the same value.
template <typename T, typename Signal>
void assign(DetailViewBackend *backend, T &field, const T &value, Signal changed)
{
    if (field == value) {
        return;
    }
    field = value;
    emit(backend->*changed)();
}

// Hands the future's result to take on the owner's thread, always through its event loop, and not at all
// once the owner is gone.
template <typename T, typename Take>
void whenDone(QObject *owner, QFuture<T> future, Take take)
{
    // The watcher is a child of the owner and the connection uses the owner as context, so once
    // the owner is destroyed take never runs; each watcher deletes itself after one delivery.
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, take = std::move(take)] {
        watcher->deleteLater();
        take(watcher->result());
    });
    // The connection is made before the future is set, so a finish cannot slip by unseen.
    watcher->setFuture(std::move(future));
}

} // namespace

DetailViewBackend::DetailViewBackend(QObject *parent) : QObject(parent) {}

DetailViewBackend::DetailViewBackend(ReadingContext &reading, QObject *parent) : DetailViewBackend(parent)
{
    setReading(&reading);
}

void DetailViewBackend::setReading(ReadingContext *reading)
{
    // Setting the same context again does nothing; a new one moves the busy-counter connection
    // from the old context to the new.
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
    // The count comes from the context, so it may differ with a new one; the row is read again
    // because the store belongs to the context.
    emit loadingCountChanged();
    readStoredRow();
}

Settings *DetailViewBackend::settings() const
{
    return m_reading != nullptr ? &m_reading->settings() : nullptr;
}

void DetailViewBackend::setArticleUrl(const QString &url)
{
    // The same address keeps the loaded article; a new one starts from a placeholder and drops the
    // old added date until its row arrives.
    if (url == m_article.url) {
        return;
    }
    m_article = Article::placeholder(url);
    m_addedDate.reset();
    emit articleUrlChanged();
    emit favoriteChanged();
    emit factsChanged();
    readStoredRow();
}

void DetailViewBackend::readStoredRow()
{
    // The state returns to reading even when no read can start (no context or an empty address),
    // so readerAppeared then waits until a later call starts one.
    m_row = RowState::reading;
    if (m_reading == nullptr || m_article.url.isEmpty()) {
        return;
    }
    // Each read takes a new number and records the favourite-write count at its start. With reads
    // 1 and 2 in flight, only read 2's result is taken.
    const RowRead read{++m_rowReads, m_favoriteWrites, m_article.url};
    ArticleCache *const store = &m_reading->store();
    using StoredRow = std::pair<std::optional<Article>, std::optional<QDateTime>>;
    // The worker lambda captures the store pointer and a copy of the address, not this; only the
    // handler, which runs on this object's thread, touches members.
    whenDone(this, QtConcurrent::run([store, url = read.url] {
                 return StoredRow(store->findArticle(url), store->findAddedDate(url));
             }),
             [this, read](StoredRow row) { takeStoredRow(read, std::move(row.first), row.second); });
}

void DetailViewBackend::takeStoredRow(const RowRead &read, std::optional<Article> row,
                                      std::optional<QDateTime> added)
{
    // A row read for an article this view no longer shows, or before another read began, is dropped.
    if (read.number != m_rowReads) {
        return;
    }
    // A missing row leaves a placeholder for the address; its summary is empty, so the reader
    // column will start a first load.
    Article article = row ? std::move(*row) : Article::placeholder(read.url);
    // A star flip taken in after this read began is newer than the row's mark. Example: the read
    // starts at 0 writes, the user stars the article (1 write), the row arrives with the old mark,
    // and the star is kept.
    if (m_favoriteWrites != read.favoriteWrites) {
        article.isFavorite = m_article.isFavorite;
    }
    m_article = std::move(article);
    m_addedDate = added;
    m_row = RowState::arrived;
    emit favoriteChanged();
    emit factsChanged();
    emit storedRowArrived();
    // The reader column appeared while the row was still being read, so it is served now.
    if (m_readerWaiting) {
        useStoredRow();
    }
}

void DetailViewBackend::refreshFacts()
{
    // Only host, category, tags and added date are replaced; the summary and the favourite mark
    // are left as they are.
    if (m_reading == nullptr || m_article.url.isEmpty()) {
        return;
    }
    ArticleCache *const store = &m_reading->store();
    using Facts = std::pair<std::optional<Article>, std::optional<QDateTime>>;
    whenDone(this, QtConcurrent::run([store, url = m_article.url] {
                 return Facts(store->findArticle(url), store->findAddedDate(url));
             }),
             [this, url = m_article.url](Facts facts) {
                 // A result for an address the view no longer shows, or one with no stored row, is
                 // ignored.
                 if (url != m_article.url || !facts.first) {
                     return;
                 }
                 m_article.host = facts.first->host;
                 m_article.category = facts.first->category;
                 m_article.tags = facts.first->tags;
                 m_addedDate = facts.second;
                 emit factsChanged();
             });
}

QUrl DetailViewBackend::pageUrl() const
{
    // StrictMode makes an address with invalid characters give an invalid QUrl rather than a
    // repaired one.
    return QUrl(m_article.url, QUrl::StrictMode);
}

void DetailViewBackend::setAvailableWidth(double width)
{
    // The first call always goes through, even with the initial value 0, so the web-view flag is
    // set once from a measured width.
    if (width == m_availableWidth && m_widthMeasured) {
        return;
    }
    m_widthMeasured = true;
    m_availableWidth = width;
    emit availableWidthChanged();
    // For example, 900 shows the web page beside the summary, being at least 880; 879 does not.
    const bool show = DetailLayout::showsWebView(width);
    if (show != m_showWebView) {
        m_showWebView = show;
        emit showWebViewChanged();
    }
    // Emitted on every width change, because the preferred widths are derived from the width.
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

void DetailViewBackend::setResult(const QString &text)
{
    assign(this, m_result, text, &DetailViewBackend::resultChanged);
}

void DetailViewBackend::setSearchText(const QString &text)
{
    assign(this, m_searchText, text, &DetailViewBackend::searchTextChanged);
}

void DetailViewBackend::setForceReload(bool force)
{
    assign(this, m_forceReload, force, &DetailViewBackend::forceReloadChanged);
}

void DetailViewBackend::setErrorMessage(const QString &message)
{
    assign(this, m_errorMessage, message, &DetailViewBackend::errorMessageChanged);
}

void DetailViewBackend::setShowErrorAlert(bool show)
{
    assign(this, m_showErrorAlert, show, &DetailViewBackend::showErrorAlertChanged);
}

TextBinding DetailViewBackend::resultBinding()
{
    return TextBinding::overProperty(this, "result");
}

QString DetailViewBackend::facts() const
{
    return ArticleFacts::line(m_article, m_addedDate);
}

QString DetailViewBackend::favoriteSymbol() const
{
    return DetailLayout::favoriteSymbol(m_article.isFavorite);
}

int DetailViewBackend::loadingCount() const
{
    // Without a context the count is 0, so busy is false and the toolbar offers reload.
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
    switch (m_row) {
    case RowState::reading:
        m_readerWaiting = true;
        return;
    case RowState::arrived:
        useStoredRow();
        return;
    case RowState::used:
        // The summary may have been stored since the row was read.
        m_readerWaiting = true;
        readStoredRow();
        return;
    }
}

void DetailViewBackend::useStoredRow()
{
    // Marking the row used means the reader column appearing again reads a fresh row instead of
    // reusing this one.
    m_readerWaiting = false;
    m_row = RowState::used;
    setResult(m_article.summary);
    // An empty summary means the article has not been read yet; the first load is started and not
    // awaited.
    if (m_result.isEmpty()) {
        firstLoad();
    }
}

QCoro::Task<> DetailViewBackend::firstLoad()
{
    // The coroutine can resume after this object is destroyed, so self is checked after the await
    // and later access goes through it.
    QPointer<DetailViewBackend> self(this);
    setForceReload(true);
    const Status<ReadError> loaded = co_await load();
    if (!self) {
        co_return;
    }
    // Only the first load opens the alert; the settings flag and the message are set, and the
    // message is logged, before it opens.
    if (!loaded) {
        self->m_failureNeedsSettings = loaded.error().needsSettings();
        self->setErrorMessage(DetailLayout::loadFailureMessage(loaded.error().message()));
        ConsoleSink::log(QStringLiteral("Read failed: ") + self->m_errorMessage);
        self->setShowErrorAlert(true);
    }
    // The first load clears the force flag whether it succeeded or not.
    self->setForceReload(false);
    self->refreshFacts();
    emit self->loadFinished(bool(loaded));
}

void DetailViewBackend::reload()
{
    if (m_reading == nullptr) {
        return;
    }
    setForceReload(true);
    // The old summary is cleared so it does not stay on screen while the article is read again.
    setResult(QString());
    reloadTask();
}

QCoro::Task<> DetailViewBackend::reloadTask()
{
    QPointer<DetailViewBackend> self(this);
    const Status<ReadError> loaded = co_await load();
    if (!self) {
        co_return;
    }
    // A failed reload keeps forceReload set and refreshes no facts.
    if (loaded) {
        self->setForceReload(false);
        self->refreshFacts();
    }
    emit self->loadFinished(bool(loaded));
}

QCoro::Task<Status<ReadError>> DetailViewBackend::load()
{
    // The read goes on after this view is gone (it works on its own copy of the service) and still
    // lowers the counter it raised, which the program keeps.
    ProgressViewManager &progress = m_reading->busy();
    progress.raiseBusy();
    const QPointer<DetailViewBackend> self(this);
    const QPointer<ReadingQueueStatus> queue(m_reading->readingQueue());
    // The article, the force flag and the address are copied before any await, since members may
    // have changed or be gone when the coroutine resumes.
    const Article article = m_article;
    const bool force = m_forceReload;
    const QString url = article.url;
    if (queue) {
        // While the queue is reading this address, the load waits for it; the address is then
        // marked with readElsewhere, which doneElsewhere undoes after the read.
        if (queue->queue().isReading(url)) {
            setReadingStep(ReadError::runningStep(ReadStep::summary));
            co_await queue->untilQueueHasRead(url);
            if (!self) {
                // Every path after raiseBusy lowers the counter exactly once: here when the view
                // went during the wait, and after the read otherwise.
                progress.lowerBusy();
                co_return Done{};
            }
        }
        queue->queue().readElsewhere(url);
    }
    // The observer holds only the weak pointer, so steps reported after the view is gone are
    // dropped.
    const ReaderService service = m_reading->readerService().withStepObserver([self](ReadStep step) {
        if (self) {
            self->setReadingStep(ReadError::runningStep(step));
        }
    });
    const ReadResult read = co_await service.readArticle(article, resultBinding(), force);
    if (queue) {
        queue->queue().doneElsewhere(url);
    }
    progress.lowerBusy();
    if (self) {
        // Clearing the step empties readingStep, which tells the view no read is running.
        self->setReadingStep(QString());
    }
    if (!read) {
        co_return read.error();
    }
    // A page without an article says so rather than leaving the reader blank.
    if (const std::optional<ReadError> &notRead = read.value().notRead) {
        co_return *notRead;
    }
    co_return Done{};
}

void DetailViewBackend::setReadingStep(const QString &step)
{
    if (step == m_readingStep) {
        return;
    }
    m_readingStep = step;
    emit readingStepChanged();
}

void DetailViewBackend::stop()
{
    // Only the shared counter is set to 0; no read is cancelled.
    setLoadingCount(0);
}

void DetailViewBackend::toggleFavorite()
{
    if (m_reading == nullptr) {
        return;
    }
    // The flip is queued on the flip thread for the current address. Its result is used only if
    // the write succeeded and the view still shows that address; the write count goes up so a row
    // read already under way keeps this mark.
    whenDone(this, ArticleFavorite::toggleLater(m_reading->store(), m_article.url),
             [this, url = m_article.url](std::optional<bool> favorite) {
                 if (!favorite || url != m_article.url) {
                     return;
                 }
                 ++m_favoriteWrites;
                 m_article.isFavorite = *favorite;
                 emit favoriteChanged();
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
