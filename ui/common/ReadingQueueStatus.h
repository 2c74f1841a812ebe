#pragma once

#include "pipeline/ReadingQueue.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include <QCoro/QCoroTask>

namespace brevora {

class APIKeyStore;
class ArticleCache;
class Settings;

// The window's reading queue and what its bar in the sidebar's footer shows: "37 of 1,234" while it has
// work, paused or not, and the one message of a queue the service stopped. The user's pause is kept in
// the settings, so a paused queue stays paused at the next start. Main thread.
class ReadingQueueStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window program makes the one reading queue.")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // While not empty, the window asks it, and nothing new is read until readNow or readLater answers.
    Q_PROPERTY(QString question READ question NOTIFY changed)
    // Raised whenever the marks change, for bindings that ask markOf.
    Q_PROPERTY(int marksRevision READ marksRevision NOTIFY marksChanged)
    // The articles read now, by the queue or by the reader view, in the order they were added: each a map
    // of "url", "title" (the address while it has none) and "site".
    Q_PROPERTY(QVariantList readingLines READ readingLines NOTIFY marksChanged)

public:
    // All three must outlive this object.
    ReadingQueueStatus(ArticleCache &store, Settings &settings, APIKeyStore &keys, QObject *parent = nullptr);

    // "37 of 1,234": the numbers as the user's English-language interface writes them.
    static QString progressText(int finished, int total);

    // The bar is shown while the queue has work, or has something to say.
    bool shown() const;
    bool paused() const;
    QString progressText() const;
    double fraction() const;
    QString message() const { return m_message; }
    QString question() const { return m_question; }

    // "Read and summarize 1,234 articles now?"
    static QString readQuestion(int count);
    // Asks whether the articles an import added are to be read now; the queue claims nothing meanwhile.
    void askToRead(int count);
    // The answers: read now (and go on reading after a pause), or later (the queue stays paused).
    Q_INVOKABLE void readNow();
    Q_INVOKABLE void readLater();

    // Starts reading unless the user paused it or no key is stored (then nothing could be read).
    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();

    // Where an article stands: "waiting", "reading" or "failed"; empty when it is not in the queue.
    Q_INVOKABLE QString markOf(const QString &url) const { return m_marks.value(url); }
    // Why the article's read failed; empty when it did not.
    Q_INVOKABLE QString failureOf(const QString &url) const { return m_failures.value(url); }
    // The failed article waits again and the queue reads it, unless paused.
    Q_INVOKABLE void retry(const QString &url);
    int marksRevision() const { return m_marksRevision; }
    QVariantList readingLines() const { return m_readingLines; }
    // Reads the marks again from the library.
    void refreshMarks();

    ReadingQueue &queue() { return m_queue; }

    // Ends when the queue is not reading url (at once when it is not): a view that opens an article the
    // queue reads shows the queue's result rather than reading the page a second time.
    QCoro::Task<> untilQueueHasRead(QString url);

signals:
    void changed();
    void marksChanged();

private:
    QCoro::Task<> startWithKey();
    QCoro::Task<> readMarks();
    QCoro::Task<> retryLater(QString url);
    QCoro::Task<> runUntilDone();

    Settings &m_settings;
    APIKeyStore &m_keys;
    ReadingQueue m_queue;
    QString m_message;
    QString m_question;
    // A resume while the last run still winds down starts the next one when it has.
    bool m_runAgain = false;
    ReadQueueStore m_store;
    QHash<QString, QString> m_marks;
    QHash<QString, QString> m_failures;
    QVariantList m_readingLines;
    int m_marksRevision = 0;
    bool m_marksWanted = false;
    bool m_readingMarks = false;
};

} // namespace brevora
