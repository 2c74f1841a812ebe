#include "ui/common/ReadingQueueStatus.h"

#include "base/ConsoleSink.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"

#include <QLocale>
#include <QPointer>

namespace brevora {

ReadingQueueStatus::ReadingQueueStatus(ArticleCache &store, Settings &settings, APIKeyStore &keys,
                                       QObject *parent)
    : QObject(parent), m_settings(settings), m_keys(keys), m_queue(store, settings, keys)
{
    connect(&m_queue, &ReadingQueue::progressChanged, this, &ReadingQueueStatus::changed);
    connect(&m_settings, &Settings::readingPausedChanged, this, &ReadingQueueStatus::changed);
    connect(&m_queue, &ReadingQueue::articleEnded, this,
            [this](const QString &url, const QueueDecision &decision) {
                if (decision.kind == QueueDecision::Kind::failed) {
                    ConsoleSink::log(QStringLiteral("Reading queue: failed: ") + url + QStringLiteral(": ") +
                                     decision.reason);
                }
                ConsoleSink::log(QStringLiteral("Reading queue: ") + progressText());
            });
}

QString ReadingQueueStatus::progressText(int finished, int total)
{
    const QLocale english(QLocale::English);
    return english.toString(finished) + QStringLiteral(" of ") + english.toString(total);
}

bool ReadingQueueStatus::shown() const
{
    return !m_message.isEmpty() ||
           (m_queue.total() > m_queue.finishedCount() && (m_queue.isRunning() || paused()));
}

bool ReadingQueueStatus::paused() const
{
    return m_settings.readingPaused();
}

QString ReadingQueueStatus::progressText() const
{
    return progressText(m_queue.finishedCount(), m_queue.total());
}

double ReadingQueueStatus::fraction() const
{
    return m_queue.total() > 0 ? double(m_queue.finishedCount()) / m_queue.total() : 0.0;
}

void ReadingQueueStatus::start()
{
    if (paused()) {
        // The bar shows what waits while nothing is read.
        m_queue.recount();
        ConsoleSink::log(QStringLiteral("Reading queue: paused"));
        return;
    }
    if (m_queue.isRunning()) {
        return;
    }
    startWithKey();
}

QCoro::Task<> ReadingQueueStatus::startWithKey()
{
    QPointer<ReadingQueueStatus> self(this);
    const QString key = co_await m_keys.currentKey();
    if (!self || m_queue.isRunning() || paused()) {
        co_return;
    }
    if (key.isEmpty()) {
        ConsoleSink::log(QStringLiteral("Reading queue: waits for an API key"));
        co_return;
    }
    co_await runUntilDone();
}

void ReadingQueueStatus::pause()
{
    m_settings.setReadingPaused(true);
    m_runAgain = false;
    m_queue.pause();
    ConsoleSink::log(QStringLiteral("Reading queue: paused"));
    emit changed();
}

void ReadingQueueStatus::resume()
{
    m_settings.setReadingPaused(false);
    m_message.clear();
    ConsoleSink::log(QStringLiteral("Reading queue: resumed"));
    if (m_queue.isRunning()) {
        m_runAgain = true;
    } else {
        runUntilDone();
    }
    emit changed();
}

QCoro::Task<> ReadingQueueStatus::runUntilDone()
{
    QPointer<ReadingQueueStatus> self(this);
    bool again = true;
    while (again) {
        m_message.clear();
        emit changed();
        const ReadingQueue::RunEnd end = co_await m_queue.run();
        if (!self) {
            co_return;
        }
        if (end.end == ReadingQueue::End::refused || end.end == ReadingQueue::End::failed) {
            m_message = QStringLiteral("Reading stopped: ") + end.message;
            ConsoleSink::log(QStringLiteral("Reading queue: ") + m_message);
        }
        again = m_runAgain && !paused();
        m_runAgain = false;
    }
    emit changed();
}

} // namespace brevora
