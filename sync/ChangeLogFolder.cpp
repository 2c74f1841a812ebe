/*
 * Keeps one machine's log as numbered files in one folder, with no state beyond the folder
 * listing. segments() keeps only the names segmentOf accepts and sorts them. write() names the
 * next file one past the highest number and fills it through a QSaveFile, so the file appears
 * whole or not at all. wantsCompaction() and dropBeforeNewestSnapshot() read the same sorted list
 * to judge and prune what lies before the newest snapshot.
 */
#include "sync/ChangeLogFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace brevora {

namespace {

// Enough for any log: a change every millisecond for three hundred years.
constexpr int numberDigits = 14;

} // namespace

QString ChangeLogFolder::changesFolder(const QString &container)
{
    return QDir(container).filePath(QStringLiteral("changes"));
}

std::optional<ChangeLogFolder::Segment> ChangeLogFolder::segmentOf(const QString &fileName)
{
    // At most 14 digits, the width write pads to, so toLongLong cannot overflow;
    // "00000000000003.snapshot.jsonl" gives number 3 with snapshot true.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,14})(\\.snapshot)?\\.jsonl$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return Segment{match.captured(1).toLongLong(), match.capturedLength(2) > 0, fileName, 0};
}

QList<ChangeLogFolder::Segment> ChangeLogFolder::segments() const
{
    QList<Segment> found;
    const QFileInfoList files = QDir(m_path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        if (std::optional<Segment> segment = segmentOf(file.fileName())) {
            segment->size = file.size();
            found.append(*segment);
        }
    }
    // A plain segment sorts before a snapshot with the same number, so the snapshot counts as the
    // later of the two.
    std::sort(found.begin(), found.end(), [](const Segment &a, const Segment &b) {
        return a.number != b.number ? a.number < b.number : a.snapshot < b.snapshot;
    });
    return found;
}

Status<> ChangeLogFolder::write(bool snapshot, const std::function<Status<>(QIODevice &)> &produce)
{
    if (!QDir().mkpath(m_path)) {
        return Error{QStringLiteral("cannot create the folder %1").arg(m_path)};
    }
    const QList<Segment> existing = segments();
    // Follows the highest number present, so numbers keep rising after older segments are dropped;
    // an empty folder starts at 1.
    const qint64 number = existing.isEmpty() ? 1 : existing.last().number + 1;
    // Zero-padded, so number 42 becomes "00000000000042.jsonl" and the names also sort as text.
    const QString name = QStringLiteral("%1%2.jsonl")
                             .arg(number, numberDigits, 10, QLatin1Char('0'))
                             .arg(snapshot ? QStringLiteral(".snapshot") : QString());
    QSaveFile file(QDir(m_path).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString())};
    }
    if (Status<> produced = produce(file); !produced) {
        file.cancelWriting();
        return produced;
    }
    if (!file.commit()) {
        return Error{QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString())};
    }
    return Done{};
}

bool ChangeLogFolder::wantsCompaction() const
{
    // A floor, so that a small library is not written again for every few changes.
    constexpr qint64 smallestWorthIt = 1024 * 1024;
    constexpr qsizetype mostSegments = 500;
    const QList<Segment> all = segments();
    qint64 snapshotSize = 0;
    qint64 after = 0;
    qsizetype count = 0;
    for (const Segment &segment : all) {
        if (segment.snapshot) {
            // A later snapshot resets the tally, so only the segments after the newest snapshot
            // count.
            snapshotSize = segment.size;
            after = 0;
            count = 0;
        } else {
            after += segment.size;
            ++count;
        }
    }
    // Example: after a 3 MB snapshot, 2 MB of later segments is not enough but 4 MB is; with no
    // snapshot, the 1 MB floor applies.
    return count > mostSegments || after > std::max(snapshotSize, smallestWorthIt);
}

void ChangeLogFolder::dropBeforeNewestSnapshot() const
{
    const QList<Segment> all = segments();
    auto newest = std::find_if(all.crbegin(), all.crend(), [](const Segment &s) { return s.snapshot; });
    if (newest == all.crend()) {
        return;
    }
    for (const Segment &segment : all) {
        // Only smaller numbers are removed; a failed removal is ignored.
        if (segment.number < newest->number) {
            QFile::remove(QDir(m_path).filePath(segment.fileName));
        }
    }
}

} // namespace brevora
