/*
 * The worker thread sleeps until the due time that request sets under the mutex. It then clears
 * that time and calls the job with the lock released. Once m_stopping is set, a pending job runs
 * at once, and the thread exits when nothing is due.
 */
#include "library/DeferredTask.h"

namespace brevora {

DeferredTask::DeferredTask(std::function<void()> job, Clock::duration longestWait)
    : m_job(std::move(job)), m_longestWait(longestWait), m_thread([this] { run(); })
{}

DeferredTask::~DeferredTask()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DeferredTask::request(Clock::duration quiet)
{
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        const Clock::time_point wanted = now + quiet;
        if (!m_due) {
            m_due = wanted;
            m_latest = now + m_longestWait;
        } else {
            // Each later request resets the quiet period, but never past m_latest, which the first
            // request fixed.
            m_due = std::min(wanted, m_latest);
        }
    }
    m_wake.notify_one();
}

void DeferredTask::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping && !m_due) {
            return;
        }
        if (!m_due) {
            m_wake.wait(lock);
            continue;
        }
        if (!m_stopping && Clock::now() < *m_due) {
            m_wake.wait_until(lock, *m_due);
            continue;
        }
        // Cleared before the job runs, so a request made during the job schedules another run.
        m_due.reset();
        lock.unlock();
        m_job();
        lock.lock();
    }
}

} // namespace brevora
