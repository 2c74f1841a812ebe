#include "ui/reading/ProgressViewManager.h"

#include "base/ConsoleSink.h"

#include <QCoreApplication>
#include <QThread>

namespace brevora {

ProgressViewManager &ProgressViewManager::shared()
{
    static ProgressViewManager *const instance = [] {
        auto *made = new ProgressViewManager;
        // Made by whichever thread asks first; it always belongs to the main thread.
        if (QCoreApplication::instance() != nullptr) {
            made->moveToThread(QCoreApplication::instance()->thread());
        }
        return made;
    }();
    return *instance;
}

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
        qApp, [this] { setLoadingCount(m_loadingCount + 1); }, Qt::QueuedConnection);
}

void ProgressViewManager::lowerBusy()
{
    QMetaObject::invokeMethod(
        qApp, [this] { setLoadingCount(m_loadingCount >= 1 ? m_loadingCount - 1 : 0); },
        Qt::QueuedConnection);
    ConsoleSink::log(QStringLiteral("loading: ----"));
}

} // namespace brevora
