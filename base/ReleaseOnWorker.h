#pragma once

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

namespace brevora {

// Lets go of value on a thread of the global pool. Whichever thread drops the last reference to a shared
// structure frees it, and freeing a listing of a large library (100,000 entries, each with its strings) takes
// longer than a frame: the GUI thread hands such values here instead of dropping them. The caller must hold
// no other reference of its own, or the last one may still be dropped by the caller. Without an application
// (no pool to wait for at exit) the value is dropped at once.
template <typename T>
void releaseOnWorker(T value)
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QThreadPool::globalInstance()->start(
        [held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

} // namespace brevora
