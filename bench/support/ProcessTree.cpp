/*
 * Measures the memory and processor time of this process and its descendants by scanning /proc.
 * Every numeric entry there is read into a ProcessInfo. A process then belongs to the tree when
 * following its parent links reaches this process's id. Memory sums proportional set sizes from
 * smaps_rollup, and running CPU time sums the stat tick fields, divided by the clock tick rate.
 * Time of children already waited for comes from getrusage.
 */
#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <sys/resource.h>
#include <unistd.h>

namespace brevora::bench {

namespace {

struct ProcessInfo
{
    qint64 parent = 0;
    qint64 residentKiB = 0;
    // utime + stime + cutime + cstime, in clock ticks.
    qint64 cpuTicks = 0;
};

ProcessInfo readProcess(const QString &pid, bool withMemory)
{
    ProcessInfo info;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that ended before its stat file was opened yields all zeros: parent 0 stops any
    // ancestor walk, and it adds no ticks or memory.
    if (!stat.open(QIODevice::ReadOnly)) {
        return info;
    }
    // The command name in parentheses may hold spaces; the fields after its closing parenthesis do not.
    const QByteArray line = stat.readAll();
    // Splitting after the last ')' and the space behind it makes field 0 the state, even when the
    // name itself holds ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // After the name: state (0), ppid (1), ..., utime (11), stime (12), cutime (13), cstime (14).
    if (fields.size() > 14) {
        info.parent = fields[1].toLongLong();
        info.cpuTicks = fields[11].toLongLong() + fields[12].toLongLong() + fields[13].toLongLong() +
                        fields[14].toLongLong();
    }
    if (withMemory) {
        // Proportional set size: pages shared between the engine's processes are counted once overall.
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (rollup.open(QIODevice::ReadOnly)) {
            for (const QByteArray &row : rollup.readAll().split('\n')) {
                if (row.startsWith("Pss:")) {
                    // Takes the first number after "Pss:": "Pss:   1234 kB" gives 1234 KiB. With
                    // no such line the memory stays 0.
                    info.residentKiB = row.mid(4).trimmed().split(' ').first().toLongLong();
                }
            }
        }
    }
    return info;
}

// This process and its descendants.
QList<ProcessInfo> processTree(bool withMemory)
{
    QHash<qint64, ProcessInfo> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid) {
            processes.insert(pid, readProcess(entry, withMemory));
        }
    }
    const qint64 self = getpid();
    QList<ProcessInfo> tree;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        qint64 ancestor = it.key();
        // The walk starts with the process itself, so this process matches at depth 0. It follows
        // at most eight parent links and stops at pid 1 or 0, so descendants more than eight
        // generations down are left out.
        for (int depth = 0; depth < 8 && ancestor > 1; ++depth) {
            if (ancestor == self) {
                tree.append(*it);
                break;
            }
            // An id absent from the scan yields a default ProcessInfo, whose parent 0 ends the
            // walk.
            ancestor = processes.value(ancestor).parent;
        }
    }
    return tree;
}

} // namespace

qint64 residentKiBWithChildren()
{
    qint64 total = 0;
    for (const ProcessInfo &process : processTree(true)) {
        total += process.residentKiB;
    }
    return total;
}

double cpuSecondsWithChildren()
{
    qint64 ticks = 0;
    for (const ProcessInfo &process : processTree(false)) {
        ticks += process.cpuTicks;
    }
    // Ticks become seconds through the tick rate: 250 ticks at 100 per second give 2.5 s.
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

double cpuSecondsOfEndedChildren()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    // getrusage counts only children already waited for. User and system time are added, with
    // microseconds scaled by 1e-6.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace brevora::bench
