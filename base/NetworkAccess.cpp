/*
 * Gives each thread its own QNetworkAccessManager, made lazily by the installed factory or,
 * without one, a plain manager. The factory sits behind a mutex because any thread may read or
 * replace it; the current manager is thread-local and held through QPointer, so a deleted one
 * reads as absent.
 */
#include "base/NetworkAccess.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

namespace brevora::platform {

namespace {

QMutex factoryMutex;

NetworkAccessFactory &factory()
{
    static NetworkAccessFactory instance;
    return instance;
}

thread_local QPointer<QNetworkAccessManager> currentManager;

} // namespace

QNetworkAccessManager &networkAccessManager()
{
    if (currentManager) {
        return *currentManager;
    }
    std::unique_ptr<QNetworkAccessManager> made;
    {
        QMutexLocker lock(&factoryMutex);
        // An empty factory, or one that returns null, falls back to a default manager.
        if (factory()) {
            made = factory()();
        }
    }
    if (!made) {
        made = std::make_unique<QNetworkAccessManager>();
    }
    auto *manager = made.release();
    QThread *thread = QThread::currentThread();
    // On the application's thread the application owns the manager; elsewhere it is deleted once
    // that thread finishes.
    if (QCoreApplication::instance() && thread == QCoreApplication::instance()->thread()) {
        manager->setParent(QCoreApplication::instance());
    } else {
        QObject::connect(thread, &QThread::finished, manager, &QObject::deleteLater);
    }
    currentManager = manager;
    return *manager;
}

void setNetworkAccessFactory(NetworkAccessFactory newFactory)
{
    {
        QMutexLocker lock(&factoryMutex);
        factory() = std::move(newFactory);
    }
    // Only the calling thread's manager is dropped; other threads keep theirs.
    delete currentManager.data();
    currentManager = nullptr;
}

} // namespace brevora::platform
