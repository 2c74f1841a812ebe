#pragma once

#include "pipeline/ReaderService.h"
#include "ui/common/ReadingQueueStatus.h"
#include "ui/reading/ProgressViewManager.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brevora {

class APIKeyStore;
class ArticleCache;
class Settings;

// What the window's detail views read with, made once by the program and handed to each view: the
// program's store, settings and key store, and the busy counter of its loads. Main thread.
class ReadingContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window program makes the one reading context and hands it to its views.")
    Q_PROPERTY(brevora::ReadingQueueStatus *readingQueue READ readingQueue CONSTANT)

public:
    // The store, settings and key store must outlive this object.
    ReadingContext(ArticleCache &store, Settings &settings, APIKeyStore &keys, QObject *parent = nullptr);

    ArticleCache &store() const { return m_store; }
    Settings &settings() const { return m_settings; }
    // The one busy counter of the window: reads started from any view raise and lower it.
    ProgressViewManager &busy() { return m_busy; }
    ReaderService readerService() const { return ReaderService(m_store, m_settings, m_keys); }
    // The program's reading queue; none unless the program set one.
    ReadingQueueStatus *readingQueue() const { return m_readingQueue; }
    void setReadingQueue(ReadingQueueStatus *queue) { m_readingQueue = queue; }

private:
    ArticleCache &m_store;
    Settings &m_settings;
    APIKeyStore &m_keys;
    ProgressViewManager m_busy;
    ReadingQueueStatus *m_readingQueue = nullptr;
};

} // namespace brevora
