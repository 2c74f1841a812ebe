#pragma once

#include "pipeline/QueueDecision.h"

#include <QString>

namespace brevora::cli {

// What read-queue tells the user as it goes: on a terminal a bar redrawn in place, otherwise one line per
// article that ended, so a log keeps what happened to each.
class QueueProgress
{
public:
    explicit QueueProgress(bool onTerminal) : m_onTerminal(onTerminal) {}

    // "[######------] 37 of 1,234", the bar width cells wide.
    static QString bar(int finished, int total, int width);
    // "read: URL", "will try again: URL: reason", "failed: URL: reason", "waiting for the service: URL".
    static QString line(const QString &url, const QueueDecision &decision);

    void articleEnded(const QString &url, const QueueDecision &decision, int finished, int total);
    void progress(int finished, int total);
    // Ends the bar's line.
    void finish();

private:
    bool m_onTerminal;
    bool m_barShown = false;
};

} // namespace brevora::cli
