/*
 * Turns one run's frame log into a per-phase table and a list of its longest frames with what
 * happened around each. The constructor sorts phases by start and marks by time, and a phase lasts
 * from its start to the next phase's start. phaseAt finds the phase in which a time falls, and
 * measured, print and the ranking of long frames all use it to place frames. printAround merges
 * the program's log lines with the bench's marks in a window around one frame.
 */
#include "FrameReport.h"

#include "LoadAverage.h"

#include <algorithm>
#include <limits>

namespace brevora::bench {

namespace {

// How far before a long frame the lines told with it may lie, and how many are told from before and from
// during the frame.
constexpr qint64 leadUpUs = 250'000;
constexpr std::ptrdiff_t linesBefore = 4;
constexpr std::ptrdiff_t linesDuring = 6;

// Converts microseconds to milliseconds, e.g. 16700 us to 16.7 ms.
double ms(qint64 us)
{
    return double(us) / 1000;
}

} // namespace

FrameReport::FrameReport(FrameLog log, std::vector<Phase> phases, std::vector<Mark> marks, qint64 originUs)
    : m_log(std::move(log)), m_phases(std::move(phases)), m_marks(std::move(marks)), m_originUs(originUs)
{
    // The sort is stable, so phases with equal starts keep their given order, and phaseAt then
    // settles on the later of them.
    std::stable_sort(m_phases.begin(), m_phases.end(),
                     [](const Phase &a, const Phase &b) { return a.startUs < b.startUs; });
    std::stable_sort(m_marks.begin(), m_marks.end(),
                     [](const Mark &a, const Mark &b) { return a.atUs < b.atUs; });
}

// Scans every phase and keeps the last one begun at or before the time; a time before the first
// phase gives null.
const FrameReport::Phase *FrameReport::phaseAt(qint64 us) const
{
    const Phase *found = nullptr;
    for (const Phase &phase : m_phases) {
        if (phase.startUs <= us) {
            found = &phase;
        }
    }
    return found;
}

// The span is half-open and goes by start time alone, so a frame crossing a phase boundary belongs
// to the phase it began in.
FrameLog FrameReport::framesIn(qint64 fromUs, qint64 toUs) const
{
    FrameLog part;
    std::copy_if(
        m_log.frames.begin(), m_log.frames.end(), std::back_inserter(part.frames),
        [&](const FrameLog::Frame &frame) { return frame.startUs >= fromUs && frame.startUs < toUs; });
    return part;
}

FrameLog FrameReport::measured() const
{
    FrameLog part;
    // The lines are kept whole; only the frames are filtered.
    part.lines = m_log.lines;
    std::copy_if(m_log.frames.begin(), m_log.frames.end(), std::back_inserter(part.frames),
                 [&](const FrameLog::Frame &frame) {
                     // Frames that began before the first phase have no phase and are left out.
                     const Phase *phase = phaseAt(frame.startUs);
                     return phase != nullptr && phase->measured;
                 });
    return part;
}

void FrameReport::printFigures(std::FILE *out, const QString &name, const FrameLog &log) const
{
    // An empty log prints 0 as its longest frame instead of taking the first of none.
    const qint64 longest = log.frames.empty() ? 0 : log.longest(1).front().intervalUs;
    std::fprintf(out, "%-24s %7zu %9.1f %8.1f %8.1f %7lld", qPrintable(name), log.frames.size(),
                 ms(log.percentileUs(0.5)), ms(log.percentileUs(0.99)), ms(longest),
                 static_cast<long long>(log.longFrameCount()));
}

void FrameReport::print(std::FILE *out, int longestCount) const
{
    std::fprintf(out, "%-24s %7s %9s %8s %8s %7s  %s\n", "phase (from s)", "frames", "median ms", "p99 ms",
                 "max ms", ">50 ms", "");
    for (std::size_t i = 0; i < m_phases.size(); ++i) {
        const Phase &phase = m_phases.at(i);
        // The last phase runs to the largest qint64, so every frame after its start falls in it.
        const qint64 end =
            i + 1 < m_phases.size() ? m_phases.at(i + 1).startUs : std::numeric_limits<qint64>::max();
        printFigures(out, QStringLiteral("%1 (%2)").arg(phase.name).arg(seconds(phase.startUs), 0, 'f', 1),
                     framesIn(phase.startUs, end));
        // Ends the row that printFigures leaves without a newline.
        std::fprintf(out, "  %s\n", phase.measured ? "" : "(not counted)");
    }
    const FrameLog counted = measured();
    printFigures(out, QStringLiteral("measured phases"), counted);
    std::fprintf(out, "  load %s\n", qPrintable(loadAverage()));
    if (m_log.droppedFrames > 0 || m_log.droppedLines > 0) {
        std::fprintf(out, "the recorder's memory was full: %lld frames and %lld log lines not kept\n",
                     static_cast<long long>(m_log.droppedFrames), static_cast<long long>(m_log.droppedLines));
    }

    std::fprintf(out, "\nlongest frames of the measured phases, with the lines around them:\n");
    int rank = 0;
    // The ranking is drawn only from frames of measured phases.
    for (const FrameLog::Frame &frame : counted.longest(longestCount)) {
        const Phase *phase = phaseAt(frame.startUs);
        std::fprintf(out, "%3d. %7.1f ms from %8.3f s  %s\n", ++rank, ms(frame.intervalUs),
                     seconds(frame.startUs), phase ? qPrintable(phase->name) : "?");
        printAround(out, frame);
    }
    std::fflush(out);
}

void FrameReport::printAround(std::FILE *out, const FrameLog::Frame &frame) const
{
    std::vector<Mark> around;
    // The window runs from a quarter of a second before the frame began to its end.
    for (const FrameLog::Line &line : m_log.linesBetween(frame.startUs - leadUpUs, frame.endUs())) {
        around.push_back({line.atUs, line.category + QStringLiteral("  ") + line.text});
    }
    for (const Mark &mark : m_marks) {
        if (mark.atUs >= frame.startUs - leadUpUs && mark.atUs <= frame.endUs()) {
            around.push_back({mark.atUs, QStringLiteral("bench  ") + mark.text});
        }
    }
    std::stable_sort(around.begin(), around.end(),
                     [](const Mark &a, const Mark &b) { return a.atUs < b.atUs; });
    // What came just before the frame began (what set it going), then what came first while it waited.
    const auto begun = std::partition_point(around.begin(), around.end(),
                                            [&](const Mark &line) { return line.atUs < frame.startUs; });
    // With ten entries of which seven come before the frame, begun is at index 7, so from is 7 -
    // min(7, 4) = 3 and to is 7 + min(3, 6) = 10: entries 3 to 9 are printed.
    const auto from = begun - std::min<std::ptrdiff_t>(begun - around.begin(), linesBefore);
    const auto to = begun + std::min<std::ptrdiff_t>(around.end() - begun, linesDuring);
    for (auto line = from; line != to; ++line) {
        // Each line's text is cut at 160 characters.
        std::fprintf(out, "        %8.3f s %s  %s\n", seconds(line->atUs), line < begun ? "before" : "during",
                     qPrintable(line->text.left(160)));
    }
    // Counts the entries past the six told from during the frame.
    if (to != around.end()) {
        std::fprintf(out, "        (and %zu later lines)\n", std::size_t(around.end() - to));
    }
}

} // namespace brevora::bench
