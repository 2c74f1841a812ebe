#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace brevora {

// Runs one job on a thread of its own, some time after it was asked for: requests that come while one is
// waiting are merged into one run, which waits for a quiet moment but never longer than a limit. A request
// still waiting when the task is destroyed runs before the destructor returns.
class DeferredTask
{
public:
    using Clock = std::chrono::steady_clock;

    DeferredTask(std::function<void()> job, Clock::duration longestWait);
    ~DeferredTask();
    DeferredTask(const DeferredTask &) = delete;
    DeferredTask &operator=(const DeferredTask &) = delete;

    // Runs the job once quiet has passed without a further request (or once longestWait has passed since the
    // first request still waiting).
    void request(Clock::duration quiet);

private:
    void run();

    std::function<void()> m_job;
    Clock::duration m_longestWait;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Clock::time_point> m_due;
    // The latest the waiting request may run.
    Clock::time_point m_latest;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace brevora
