#pragma once

#include "base/Result.h"
#include "ui/shell/FrameLog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QQuickWindow;

namespace brevora {

// Measures how long the window's thread keeps each frame waiting. While it lives it has the window render
// without pause (each swap asks for the next frame, and waits for the screen's refresh as a swap does on a
// real screen), so that the time between two swaps is the time the next frame waited for the program. It
// keeps every frame's start and interval, and the program's log lines with their times, in memory taken up
// front, and writes them to its file (a FrameLog) when the program quits. Made only when the environment
// names that file: otherwise the window is left alone.
class FrameRecorder : public QObject
{
    Q_OBJECT

public:
    static constexpr char environmentVariable[] = "BREVORA_FRAME_LOG";
    // About an hour at sixty frames a second.
    static constexpr qsizetype defaultFrameCapacity = 1 << 18;
    static constexpr qsizetype defaultLineCapacity = 1 << 16;
    // The screen refresh a swap waits for: sixty a second.
    static constexpr qint64 refreshUs = 16'667;

    // The frame begun by the last swap, still waiting for the next one: kept when the program is stopped.
    enum class WaitingFrame
    {
        left,
        included,
    };

    // A recorder on the window when the environment names a file, which also writes its file when the
    // program is told to end (SIGTERM); none otherwise.
    static std::unique_ptr<FrameRecorder> startIfRequested(QQuickWindow &window);

    FrameRecorder(QQuickWindow &window, QString file, qsizetype frameCapacity = defaultFrameCapacity,
                  qsizetype lineCapacity = defaultLineCapacity);
    ~FrameRecorder() override;

    // A swap of the window at the time given: ends the frame begun by the swap before it. Called on the
    // thread that renders; never takes a lock or memory.
    void recordSwap(qint64 atUs);
    // What was recorded so far.
    FrameLog snapshot(WaitingFrame waiting = WaitingFrame::left) const;
    Status<> writeFile(WaitingFrame waiting = WaitingFrame::left) const;
    QString file() const { return m_file; }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    void recordLine(const QMessageLogContext &context, const QString &message);
    void waitForVerticalBlank() const;
    void writeOnTermination();
    void stop();

    QPointer<QQuickWindow> m_window;
    QString m_file;
    std::vector<FrameLog::Frame> m_frames;
    std::atomic<qsizetype> m_frameCount{0};
    std::atomic<qint64> m_droppedFrames{0};
    std::atomic<bool> m_recording{true};
    std::atomic<qint64> m_lastSwapUs{-1}; // written by the rendering thread alone
    mutable std::mutex m_linesMutex;
    std::vector<FrameLog::Line> m_lines;
    qsizetype m_lineCapacity = 0;
    qint64 m_droppedLines = 0;
    std::thread m_terminationWriter;
};

} // namespace brevora
