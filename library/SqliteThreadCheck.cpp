/*
 * Makes any wrapped SQLite call on one chosen thread fatal. guardCurrentThread records the calling
 * thread and releaseGuard clears it. check does nothing while no thread is guarded. requested is
 * true in debug builds, and otherwise only when the environment variable is set to something other
 * than "0".
 */
#include "library/SqliteThreadCheck.h"

#include <QThread>

#include <atomic>

namespace brevora {

namespace {

// Relaxed ordering is enough because no other data is published along with this value.
std::atomic<Qt::HANDLE> guardedThread = nullptr;

} // namespace

bool SqliteThreadCheck::requested()
{
#ifndef NDEBUG
    return true;
#else
    const QByteArray value = qgetenv("BREVORA_CHECK_SQLITE_THREAD");
    return !value.isEmpty() && value != "0";
#endif
}

void SqliteThreadCheck::guardCurrentThread()
{
    guardedThread.store(QThread::currentThreadId(), std::memory_order_relaxed);
}

void SqliteThreadCheck::releaseGuard()
{
    guardedThread.store(nullptr, std::memory_order_relaxed);
}

void SqliteThreadCheck::check(const char *call, const QString &detail)
{
    const Qt::HANDLE guarded = guardedThread.load(std::memory_order_relaxed);
    if (guarded == nullptr || guarded != QThread::currentThreadId()) {
        return;
    }
    qFatal("SQLite call on the GUI thread: %s %s", call, qUtf8Printable(detail));
}

} // namespace brevora
