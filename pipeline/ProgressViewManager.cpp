/*
 * Keeps one process-wide count of loading jobs for the GUI and prints a marker line to standard
 * output for each raise and lower. Any thread may call raiseBusy or lowerBusy, but the count
 * changes only in calls queued to the application object, so the count and its loadingCountChanged
 * signal change on that object's thread.
 */
#include "pipeline/ProgressViewManager.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace brevora {

namespace {

void printLine(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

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
    printLine("loading: ++++\n");
    QMetaObject::invokeMethod(
        qApp, [this] { setLoadingCount(m_loadingCount + 1); }, Qt::QueuedConnection);
}

void ProgressViewManager::lowerBusy()
{
    // The decrement stops at 0, so a lower with no raise before it leaves the count at 0 instead
    // of going negative, and setLoadingCount then emits nothing.
    QMetaObject::invokeMethod(
        qApp, [this] { setLoadingCount(m_loadingCount >= 1 ? m_loadingCount - 1 : 0); },
        Qt::QueuedConnection);
    printLine("loading: ----\n");
}

} // namespace brevora
