// The window program's memory once it shows a generated library of 100,000 articles of realistic size (pass
// another count as the first argument, and the number of starts as the second): the program is started on a
// copy of the library (offscreen, without a display), and once it logs "Library shown" and its memory has
// stopped changing for a few seconds (the summaries and the search index are read after the window shows),
// its proportional set size and the anonymous part of it are read from /proc/<pid>/smaps_rollup. The web
// engine's helper processes are reported apart. The same program started on an empty library, in the same
// run, is the reference. Each figure is printed as the median of the starts, with its target and the load.
#include "LoadAverage.h"
#include "SearchBenchLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

// Fields of /proc/<pid>/smaps_rollup, in KiB.
struct Memory
{
    qint64 pss = 0;
    qint64 anonymous = 0;
};

Memory memoryOf(qint64 pid)
{
    Memory memory;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) {
        return memory;
    }
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
        if (line.startsWith("Pss:")) {
            memory.pss = value;
        } else if (line.startsWith("Pss_Anon:")) {
            memory.anonymous = value;
        }
    }
    return memory;
}

qint64 parentOf(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:")) {
            return line.mid(5).trimmed().toLongLong();
        }
    }
    return 0;
}

// The summed memory of every process the program started, however deep.
Memory helpersOf(qint64 program)
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid) {
            parents.insert(pid, parentOf(entry));
        }
    }
    Memory sum;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        for (qint64 ancestor = it.value(); ancestor > 1; ancestor = parents.value(ancestor)) {
            if (ancestor == program) {
                const Memory helper = memoryOf(it.key());
                sum.pss += helper.pss;
                sum.anonymous += helper.anonymous;
                break;
            }
        }
    }
    return sum;
}

struct Start
{
    Memory program;
    Memory helpers;
    double shownSeconds = 0;
};

// Starts the program with the library file (none: an empty library), waits until it shows the library and
// has been idle a while, and reads its memory.
Start measure(const QString &libraryFile)
{
    QTemporaryDir home(QStringLiteral(BREVORA_BENCH_DATA_DIR "/window-memory-XXXXXX"));
    const QString documents = home.path() + QStringLiteral("/.local/share/Brevora");
    QDir().mkpath(documents);
    if (!libraryFile.isEmpty() && !QFile::copy(libraryFile, documents + QStringLiteral("/db.sqlite3"))) {
        qFatal("cannot copy the library %s", qPrintable(libraryFile));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (geteuid() == 0) {
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(BREVORA_BINARY_DIR "/bin/brevora"), {});
    if (!program.waitForStarted(10000)) {
        qFatal("the window program does not start");
    }
    QByteArray output;
    const QRegularExpression shown(QStringLiteral("Library shown: \\d+ lines"));
    while (!shown.match(QString::fromUtf8(output)).hasMatch()) {
        if (!program.waitForReadyRead(120000)) {
            qFatal("the library was never shown:\n%s", output.constData());
        }
        output += program.readAll();
    }
    Start start;
    start.shownSeconds = double(timer.elapsed()) / 1000;
    // What start-up leaves behind, not what it holds while it runs: the work started with the window (the
    // sidebar reading the summaries, the search index) goes on for a while, so the program is measured once
    // its memory has stayed put for a few seconds (at most two minutes on).
    QThread::sleep(5);
    start.program = memoryOf(program.processId());
    for (int round = 0, still = 0; round < 60 && still < 3; ++round) {
        QThread::sleep(2);
        const Memory now = memoryOf(program.processId());
        still = std::abs(now.pss - start.program.pss) * 100 <= start.program.pss ? still + 1 : 0;
        start.program = now;
    }
    start.helpers = helpersOf(program.processId());
    program.kill();
    program.waitForFinished(10000);
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void report(const char *what, double value, double reference, double target)
{
    std::printf("%-40s %8.1f MB  empty library %7.1f MB  target %6.1f MB  ratio %.2f  load %s\n", what, value,
                reference, target, value / target, qPrintable(brevora::bench::loadAverage()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int starts = std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);
    const QString libraryFile = brevora::bench::searchBenchLibrary(count) + QStringLiteral("/db.sqlite3");
    std::printf("window memory bench: %d articles, library %.0f MB, %d starts\n", count,
                double(QFileInfo(libraryFile).size()) / 1e6, starts);

    std::vector<double> pss, anonymous, helpers, emptyPss, emptyAnonymous, emptyHelpers;
    for (int i = 0; i < starts; ++i) {
        const Start empty = measure(QString());
        const Start full = measure(libraryFile);
        std::printf("  start %d: shown after %.1f s (empty library %.1f s)\n", i + 1, full.shownSeconds,
                    empty.shownSeconds);
        pss.push_back(double(full.program.pss) / 1024);
        anonymous.push_back(double(full.program.anonymous) / 1024);
        helpers.push_back(double(full.helpers.pss) / 1024);
        emptyPss.push_back(double(empty.program.pss) / 1024);
        emptyAnonymous.push_back(double(empty.program.anonymous) / 1024);
        emptyHelpers.push_back(double(empty.helpers.pss) / 1024);
    }
    report("window program PSS: median", median(pss), median(emptyPss), 300);
    report("  of it anonymous: median", median(anonymous), median(emptyAnonymous), 300);
    report("engine helper processes PSS: median", median(helpers), median(emptyHelpers), 300);
    return 0;
}
