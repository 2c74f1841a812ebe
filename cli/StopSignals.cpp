/*
 * Turns SIGINT and SIGTERM into a Qt signal through a self-pipe. The handler writes the signal's
 * number into a non-blocking pipe, and a QSocketNotifier on the pipe's read end wakes the event
 * loop, where onReadable emits stopRequested once.
 */
#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace brevora::cli {

namespace {

// Kept at file scope because the C handler receives no object; -1 marks that no pipe is open.
int wakePipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    // Nothing to do when the pipe is full: a stop is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &number, 1);
    // The next one ends the process at once.
    std::signal(signal, SIG_DFL);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // Without the pipe no handler is installed, and the signals keep their default action.
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The notifier is deleted before its descriptor is closed.
    if (wakePipe[0] >= 0) {
        delete m_notifier;
        ::close(wakePipe[0]);
        ::close(wakePipe[1]);
        wakePipe[0] = wakePipe[1] = -1;
    }
}

void StopSignals::onReadable()
{
    unsigned char number = 0;
    // Drains every waiting byte until the non-blocking read comes up empty; only the first signal
    // received is ever emitted.
    while (::read(wakePipe[0], &number, 1) == 1) {
        if (m_received == 0) {
            m_received = number;
            emit stopRequested(number);
        }
    }
}

} // namespace brevora::cli
