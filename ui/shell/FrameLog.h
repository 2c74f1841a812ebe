#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace brevora {

// The window's frames and the program's log lines over one run, as the frame recorder writes them and a
// benchmark reads them back. Times are microseconds on the system's monotonic clock, which every process
// on the machine shares, so another program's own marks line up with them.
//
// The file is text, one record a line, fields split by tabs:
//   brevora-frames 1
//   frame   <start>  <interval>        the frame began when the one before it was swapped
//   log     <time>   <category>  <text>
//   dropped <frames> <log lines>       records that did not fit in the recorder's memory
struct FrameLog
{
    struct Frame
    {
        qint64 startUs = 0;
        qint64 intervalUs = 0;

        qint64 endUs() const { return startUs + intervalUs; }
        friend bool operator==(const Frame &, const Frame &) = default;
    };

    struct Line
    {
        qint64 atUs = 0;
        QString category;
        QString text;

        friend bool operator==(const Line &, const Line &) = default;
    };

    // A frame that kept the window waiting longer than this was noticeable: a stall.
    static constexpr qint64 longFrameUs = 50'000;

    std::vector<Frame> frames;
    std::vector<Line> lines;
    qint64 droppedFrames = 0;
    qint64 droppedLines = 0;

    static qint64 nowUs();
    static bool isLong(const Frame &frame) { return frame.intervalUs > longFrameUs; }

    QByteArray encode() const;
    // Fails on a file that is not a frame log or has a broken record, naming the line.
    static Result<FrameLog> decode(const QByteArray &file);

    qsizetype longFrameCount() const;
    // The interval below which the given fraction of the frames lie (0.5: the median); 0 without frames.
    qint64 percentileUs(double fraction) const;
    // The n longest frames, longest first; equal ones in their order in time.
    std::vector<Frame> longest(qsizetype n) const;
    // The log lines written from fromUs up to and including toUs, in their order.
    std::vector<Line> linesBetween(qint64 fromUs, qint64 toUs) const;
};

} // namespace brevora
