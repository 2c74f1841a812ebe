/*
 * Sums the proportional set size of this process and of every process descending from it, found by
 * scanning /proc. Every numeric entry of /proc is first read into a table of parent and PSS, and
 * only then is each process's chain of parents walked up to see whether this process is on it. A
 * process that ends during the scan simply counts zero.
 */
#include "ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

namespace brevora::bench {

namespace {

struct ProcessInfo
{
    qint64 parent = 0;
    qint64 residentKiB = 0;
};

// A status or smaps_rollup file that cannot be opened leaves its fields at zero, so a vanished
// process has parent 0 and PSS 0.
ProcessInfo readStatus(const QString &pid)
{
    ProcessInfo info;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return info;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:")) {
            // "PPid:" is five characters; the rest, such as a tab and the number, trims to the
            // number.
            info.parent = line.mid(5).trimmed().toLongLong();
        }
    }
    // Proportional set size: pages shared between the engine's processes are counted once overall.
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:")) {
                // A line such as "Pss:     12345 kB" becomes "12345 kB" after the prefix and
                // trimming, and its first space-separated word is the number.
                info.residentKiB = line.mid(4).trimmed().split(' ').first().toLongLong();
            }
        }
    }
    return info;
}

} // namespace

qint64 residentKiBWithChildren()
{
    QHash<qint64, ProcessInfo> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid) {
            // Parents are looked up in this table during the walk, so every process is read before
            // any chain is followed.
            processes.insert(pid, readStatus(entry));
        }
    }
    const qint64 self = getpid();
    qint64 total = 0;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        qint64 ancestor = it.key();
        // The walk begins with the process itself, so this process counts too. It stops at init
        // (pid 1), at parent 0 (the default that QHash::value gives for an unknown pid), or after
        // eight entries: the process and seven of its ancestors.
        for (int depth = 0; depth < 8 && ancestor > 1; ++depth) {
            if (ancestor == self) {
                total += it->residentKiB;
                break;
            }
            ancestor = processes.value(ancestor).parent;
        }
    }
    return total;
}

} // namespace brevora::bench
