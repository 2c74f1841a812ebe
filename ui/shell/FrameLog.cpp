/*
 * Writes and reads a tab-separated text log of frame timings and log lines, and answers questions
 * about the frames. encode writes the header, then one record per frame, one per log line, and a
 * closing dropped record; decode reads that back, stopping at the first malformed record with an
 * error naming its line. The query methods work on the frames and lines held in the log, whether
 * filled by decode or by a writer.
 */
#include "ui/shell/FrameLog.h"

#include <QList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brevora {

namespace {

const QByteArray header = QByteArrayLiteral("brevora-frames 1");

// A field stays on its line and in its column whatever the text held.
QByteArray field(const QString &text)
{
    // Control bytes, tab and newline among them, become spaces; bytes at or above 0x80, as in
    // multi-byte UTF-8, stay.
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return bytes;
}

Result<qint64> number(const QByteArray &text, qsizetype lineNumber)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Negative values count as errors as well as non-numbers; the message quotes at most 40 bytes
    // of the field.
    if (!ok || value < 0) {
        return Error(QStringLiteral("line %1 of the frame log has \"%2\" where a time or count belongs")
                         .arg(lineNumber)
                         .arg(QString::fromUtf8(text.left(40))));
    }
    return value;
}

Error brokenRecord(qsizetype lineNumber)
{
    return Error(QStringLiteral("line %1 of the frame log is not a whole record").arg(lineNumber));
}

} // namespace

qint64 FrameLog::nowUs()
{
    // The steady clock is the system's monotonic one: the same in every process.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray FrameLog::encode() const
{
    QByteArray out;
    // The reserve is an estimate of the output size; appending past it only reallocates.
    out.reserve(qsizetype(frames.size()) * 24 + qsizetype(lines.size()) * 96 + 64);
    out += header + '\n';
    for (const Frame &frame : frames) {
        out += "frame\t" + QByteArray::number(frame.startUs) + '\t' + QByteArray::number(frame.intervalUs) +
               '\n';
    }
    for (const Line &line : lines) {
        out += "log\t" + QByteArray::number(line.atUs) + '\t' + field(line.category) + '\t' +
               field(line.text) + '\n';
    }
    out += "dropped\t" + QByteArray::number(droppedFrames) + '\t' + QByteArray::number(droppedLines) + '\n';
    return out;
}

Result<FrameLog> FrameLog::decode(const QByteArray &file)
{
    const QList<QByteArray> records = file.split('\n');
    // split always returns at least one element, so an empty file reaches this check and fails it.
    if (records.constFirst() != header) {
        return Error(QStringLiteral("not a frame log: it does not begin with \"%1\"")
                         .arg(QString::fromLatin1(header)));
    }
    FrameLog log;
    for (qsizetype at = 1; at < records.size(); ++at) {
        const QByteArray &record = records.at(at);
        // Empty records, such as the one after the final newline, are skipped.
        if (record.isEmpty()) {
            continue;
        }
        const qsizetype lineNumber = at + 1;
        const QList<QByteArray> fields = record.split('\t');
        const QByteArray &kind = fields.constFirst();
        if (kind == "frame" || kind == "dropped") {
            if (fields.size() != 3) {
                return brokenRecord(lineNumber);
            }
            const Result<qint64> first = number(fields.at(1), lineNumber);
            const Result<qint64> second = number(fields.at(2), lineNumber);
            if (!first || !second) {
                // When both numbers fail, the first one's error is reported.
                return first ? second.error() : first.error();
            }
            if (kind == "frame") {
                log.frames.push_back({first.value(), second.value()});
            } else {
                // Several dropped records add up rather than the last one winning.
                log.droppedFrames += first.value();
                log.droppedLines += second.value();
            }
        } else if (kind == "log") {
            if (fields.size() < 4) {
                return brokenRecord(lineNumber);
            }
            const Result<qint64> time = number(fields.at(1), lineNumber);
            if (!time) {
                return time.error();
            }
            // A text from an older writer may hold tabs: all after the category is the text.
            log.lines.push_back(
                {time.value(), QString::fromUtf8(fields.at(2)), QString::fromUtf8(fields.mid(3).join('\t'))});
        }
        // Records of kinds this reader does not know are for later readers.
    }
    return log;
}

qsizetype FrameLog::longFrameCount() const
{
    return std::count_if(frames.begin(), frames.end(), &FrameLog::isLong);
}

qint64 FrameLog::percentileUs(double fraction) const
{
    if (frames.empty()) {
        return 0;
    }
    std::vector<qint64> intervals;
    intervals.reserve(frames.size());
    for (const Frame &frame : frames) {
        intervals.push_back(frame.intervalUs);
    }
    // The nearest-rank percentile: a value that occurred, never one between two frames.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(intervals.size()));
    // With numbers: 10 frames at fraction 0.95 give rank ceil(9.5) = 10 and index 9, the longest;
    // fraction 0 gives rank 0, which the max lifts to index 0, the shortest.
    const auto index = std::max<std::size_t>(1, std::size_t(rank)) - 1;
    // nth_element places only that rank's value in its sorted position, which is cheaper than
    // sorting the whole copy.
    std::nth_element(intervals.begin(), intervals.begin() + std::ptrdiff_t(index), intervals.end());
    return intervals.at(index);
}

std::vector<FrameLog::Frame> FrameLog::longest(qsizetype n) const
{
    std::vector<Frame> sorted = frames;
    // The stable sort keeps equal intervals in recorded order, so ties are listed earliest first;
    // a negative n gives an empty list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Frame &a, const Frame &b) { return a.intervalUs > b.intervalUs; });
    sorted.resize(std::min(sorted.size(), std::size_t(std::max<qsizetype>(0, n))));
    return sorted;
}

std::vector<FrameLog::Line> FrameLog::linesBetween(qint64 fromUs, qint64 toUs) const
{
    std::vector<Line> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const Line &line) { return line.atUs >= fromUs && line.atUs <= toUs; });
    return found;
}

} // namespace brevora
