/*
 * Keeps a busy count on the object's own thread. raiseBusy and lowerBusy log straight away, then
 * queue their change to that thread as an event, so callers on other threads never touch the
 * count. setLoadingCount signals only on a real change, and lowerBusy stops at 0.
 */
#include "ui/reading/ProgressViewManager.h"

#include "base/ConsoleSink.h"

namespace brevora {

ProgressViewManager::ProgressViewManager(QObject *parent) : QObject(parent) {}

void ProgressViewManager::setLoadingCount(int count)
{
    if (count == m_loadingCount) {
        return;
    }
    m_loadingCount = count;
    emit loadingCountChanged();
}

void ProgressViewManager::raiseBusy()
{
    ConsoleSink::log(QStringLiteral("loading: ++++"));
    QMetaObject::invokeMethod(
        this, [this] { setLoadingCount(m_loadingCount + 1); }, Qt::QueuedConnection);
}

void ProgressViewManager::lowerBusy()
{
    QMetaObject::invokeMethod(
        this, [this] { setLoadingCount(m_loadingCount >= 1 ? m_loadingCount - 1 : 0); },
        Qt::QueuedConnection);
    ConsoleSink::log(QStringLiteral("loading: ----"));
}

} // namespace brevora
