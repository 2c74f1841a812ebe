#pragma once

#include "ui/shell/FrameLog.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace brevora::bench {

// What the window's frame log says about one driven run: per phase of the run, the frames, their median,
// 99th percentile and longest interval and how many took longer than a long frame; over the measured
// phases the same figures; and the longest frames, each with its phase and what the program logged and the
// bench did around it. Times are printed in seconds from the run's origin (the program's start).
class FrameReport
{
public:
    struct Phase
    {
        QString name;
        qint64 startUs = 0;
        bool measured = true; // start-up and quitting are shown, not counted
    };
    // Something the bench did (a key it pressed), told beside the program's own lines.
    struct Mark
    {
        qint64 atUs = 0;
        QString text;
    };

    FrameReport(FrameLog log, std::vector<Phase> phases, std::vector<Mark> marks, qint64 originUs);

    // The frames that began in a measured phase.
    FrameLog measured() const;
    void print(std::FILE *out, int longestCount = 10) const;

private:
    const Phase *phaseAt(qint64 us) const;
    FrameLog framesIn(qint64 fromUs, qint64 toUs) const;
    double seconds(qint64 us) const { return double(us - m_originUs) / 1e6; }
    void printFigures(std::FILE *out, const QString &name, const FrameLog &log) const;
    void printAround(std::FILE *out, const FrameLog::Frame &frame) const;

    FrameLog m_log;
    std::vector<Phase> m_phases;
    std::vector<Mark> m_marks;
    qint64 m_originUs = 0;
};

} // namespace brevora::bench
