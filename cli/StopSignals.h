#pragma once

#include <QObject>

class QSocketNotifier;

namespace brevora::cli {

// Turns SIGINT and SIGTERM into a signal of the event loop, so that a command can end its work cleanly
// instead of being cut off. While one lives, those signals no longer end the process on their own; the
// second one does, for a user who does not want to wait.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // The signal that arrived first; 0 while none has.
    int received() const { return m_received; }

signals:
    void stopRequested(int signal);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};

} // namespace brevora::cli
