#include "ui/shell/FrameRecorder.h"

#include "ui/common/AppLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QSaveFile>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>

namespace brevora {

namespace {

// The one recorder that takes the program's log lines, and the handler that prints them as before.
std::mutex handlerMutex;
FrameRecorder *lineRecorder = nullptr;
QtMessageHandler previousHandler = nullptr;

// Wakes the thread that writes the log when the program is told to end; a zero byte ends that thread.
int terminationPipe[2] = {-1, -1};

extern "C" void onTermination(int)
{
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &wake, 1);
}

} // namespace

std::unique_ptr<FrameRecorder> FrameRecorder::startIfRequested(QQuickWindow &window)
{
    const QString file = qEnvironmentVariable(environmentVariable);
    if (file.isEmpty()) {
        return nullptr;
    }
    qCInfo(appLog).noquote() << QStringLiteral("Recording the window's frames into %1").arg(file);
    auto recorder = std::make_unique<FrameRecorder>(window, file);
    recorder->writeOnTermination();
    return recorder;
}

FrameRecorder::FrameRecorder(QQuickWindow &window, QString file, qsizetype frameCapacity,
                             qsizetype lineCapacity)
    : m_window(&window), m_file(std::move(file)), m_frames(std::size_t(frameCapacity)),
      m_lineCapacity(lineCapacity)
{
    m_lines.reserve(std::size_t(lineCapacity));
    // The swap is timed where it happens, on the rendering thread; the next frame is asked for on the
    // window's thread, once that thread is free to take the request.
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            waitForVerticalBlank();
            recordSwap(FrameLog::nowUs());
        },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_recording.load() && m_window) {
                m_window->update();
            }
        },
        Qt::QueuedConnection);
    {
        // One recorder at a time takes the lines; a second one records frames only.
        std::lock_guard lock(handlerMutex);
        if (lineRecorder == nullptr) {
            lineRecorder = this;
            previousHandler = qInstallMessageHandler(&FrameRecorder::handleMessage);
        }
    }
    if (QCoreApplication *application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            stop();
            if (const Status<> written = writeFile(); written) {
                qCInfo(appLog).noquote()
                    << QStringLiteral("Frame log written: %1 frames").arg(m_frameCount.load());
            } else {
                qCWarning(appLog).noquote() << written.error().description;
            }
        });
    }
    window.update();
}

FrameRecorder::~FrameRecorder()
{
    stop();
    if (m_terminationWriter.joinable()) {
        std::signal(SIGTERM, SIG_DFL);
        const char leave = 0;
        [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &leave, 1);
        m_terminationWriter.join();
        ::close(terminationPipe[0]);
        ::close(terminationPipe[1]);
        terminationPipe[0] = terminationPipe[1] = -1;
    }
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
    }
}

void FrameRecorder::writeOnTermination()
{
    if (terminationPipe[0] >= 0 || ::pipe2(terminationPipe, O_CLOEXEC) != 0) {
        return;
    }
    // Its own thread, so that a window thread held up for good still has its frames written; then the
    // signal ends the program as it would have.
    m_terminationWriter = std::thread([this] {
        char wake = 0;
        if (::read(terminationPipe[0], &wake, 1) != 1 || wake == 0) {
            return;
        }
        m_recording.store(false);
        std::ignore = writeFile(WaitingFrame::included);
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
    });
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

void FrameRecorder::stop()
{
    m_recording.store(false);
    std::lock_guard lock(handlerMutex);
    if (lineRecorder == this) {
        qInstallMessageHandler(previousHandler);
        lineRecorder = nullptr;
    }
}

void FrameRecorder::waitForVerticalBlank() const
{
    // An X server without a screen swaps at once, so a window asked for frames without pause would draw
    // as fast as the processor lets it and take the program's time. A screen's swap waits for its next
    // refresh: the swap here waits as long, so that only the program can make a frame late.
    if (const qint64 lastSwap = m_lastSwapUs.load(std::memory_order_relaxed); lastSwap >= 0) {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::microseconds(lastSwap + refreshUs)));
    }
}

void FrameRecorder::recordSwap(qint64 atUs)
{
    if (!m_recording.load(std::memory_order_relaxed)) {
        return;
    }
    const qint64 previous = m_lastSwapUs.exchange(atUs, std::memory_order_relaxed);
    if (previous < 0) {
        return; // the first swap only starts the first frame
    }
    const qsizetype at = m_frameCount.load(std::memory_order_relaxed);
    if (at >= qsizetype(m_frames.size())) {
        m_droppedFrames.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_frames[std::size_t(at)] = {previous, atUs - previous};
    // Published after it is written: a reader on another thread sees whole frames only.
    m_frameCount.store(at + 1, std::memory_order_release);
}

void FrameRecorder::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler next = nullptr;
    {
        std::lock_guard lock(handlerMutex);
        if (lineRecorder != nullptr) {
            lineRecorder->recordLine(context, message);
        }
        next = previousHandler;
    }
    if (next != nullptr) {
        next(type, context, message);
    }
}

void FrameRecorder::recordLine(const QMessageLogContext &context, const QString &message)
{
    std::lock_guard lock(m_linesMutex);
    if (qsizetype(m_lines.size()) >= m_lineCapacity) {
        ++m_droppedLines;
        return;
    }
    m_lines.push_back({FrameLog::nowUs(),
                       QString::fromUtf8(context.category != nullptr ? context.category : "default"),
                       message});
}

FrameLog FrameRecorder::snapshot(WaitingFrame waiting) const
{
    FrameLog log;
    const qsizetype count = m_frameCount.load(std::memory_order_acquire);
    log.frames.assign(m_frames.begin(), m_frames.begin() + std::ptrdiff_t(count));
    const qint64 lastSwap = m_lastSwapUs.load(std::memory_order_relaxed);
    if (waiting == WaitingFrame::included && lastSwap >= 0) {
        log.frames.push_back({lastSwap, FrameLog::nowUs() - lastSwap});
    }
    log.droppedFrames = m_droppedFrames.load(std::memory_order_relaxed);
    std::lock_guard lock(m_linesMutex);
    log.lines = m_lines;
    log.droppedLines = m_droppedLines;
    return log;
}

Status<> FrameRecorder::writeFile(WaitingFrame waiting) const
{
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly) || out.write(snapshot(waiting).encode()) < 0 || !out.commit()) {
        return Error(
            QStringLiteral("The frame log %1 could not be written: %2").arg(m_file, out.errorString()));
    }
    return Done{};
}

} // namespace brevora
