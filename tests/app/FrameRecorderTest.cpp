/*
 * Tests FrameLog and FrameRecorder. FrameLog's part covers frame statistics, picking lines by
 * time, and a text encoding that its decoder validates line by line. FrameRecorder's part covers
 * turning buffer swaps into frames, a fixed frame capacity past which frames are only counted,
 * capture of log lines through a message handler, and writing the log file.
 */
#include "ui/shell/FrameRecorder.h"
#include "ui/shell/FrameLog.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using brevora::FrameLog;
using brevora::FrameRecorder;

namespace {

// Gives the test's own log line a known category, so the recorded category can be checked.
Q_LOGGING_CATEGORY(recorderTestLog, "org.brevora.Brevora.frametest")

QStringList printed;

// Collects every message passed on to it, so the test can see what the recorder still lets through
// to be printed.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    printed.append(message);
}

// A frame is its start time and its length, both in microseconds.
FrameLog::Frame frame(qint64 startUs, qint64 intervalUs)
{
    return {startUs, intervalUs};
}

// "Long" means strictly over 50,000 µs: 50,000 is not, 50,001 is, so two of these frames count.
// Sorted, the lengths are 16,000, 16,000, 50,000, 50,001 and 120,000. That gives the median
// 50,000, the 0.99 point 120,000 and the 0.0 point 16,000. An empty log gives 0.
TEST(FrameLog, AFrameIsLongOnlyPastFiftyMilliseconds)
{
    FrameLog log;
    log.frames = {frame(0, 16'000), frame(16'000, 50'000), frame(66'000, 50'001), frame(116'001, 120'000),
                  frame(236'001, 16'000)};
    EXPECT_FALSE(FrameLog::isLong(log.frames.at(1)));
    EXPECT_TRUE(FrameLog::isLong(log.frames.at(2)));
    EXPECT_EQ(log.longFrameCount(), 2);
    EXPECT_EQ(log.percentileUs(0.5), 50'000);
    EXPECT_EQ(log.percentileUs(0.99), 120'000);
    EXPECT_EQ(log.percentileUs(0.0), 16'000);
    EXPECT_EQ(FrameLog{}.percentileUs(0.5), 0);
    // Longest first; of two equal frames the earlier comes first; never more than there are.
    EXPECT_EQ(log.longest(3),
              (std::vector{frame(116'001, 120'000), frame(66'000, 50'001), frame(16'000, 50'000)}));
    EXPECT_EQ(log.longest(9).size(), 5U);
    // The two 16,000 µs frames tie, so the earlier one, starting at 0, comes fourth.
    EXPECT_EQ(log.longest(5).at(3), frame(0, 16'000));
}

// Lines at 200 and 300 are included; the one at 100 and the one at 301 are not.
TEST(FrameLog, LinesBetweenTwoTimesIncludeBothEnds)
{
    FrameLog log;
    log.lines = {{100, QStringLiteral("a"), QStringLiteral("before")},
                 {200, QStringLiteral("a"), QStringLiteral("first")},
                 {300, QStringLiteral("b"), QStringLiteral("last")},
                 {301, QStringLiteral("a"), QStringLiteral("after")}};
    const auto between = log.linesBetween(200, 300);
    ASSERT_EQ(between.size(), 2U);
    EXPECT_EQ(between.front().text, u"first");
    EXPECT_EQ(between.back().text, u"last");
}

// Whatever a log line holds, the file keeps one record a line and reads back the same.
TEST(FrameLog, FileReadsBackWhatWasWritten)
{
    // The encoding has seven lines: a header, two frame records, three line records and one
    // "dropped" record with both counts.
    FrameLog log;
    log.frames = {frame(1'000'000, 16'667), frame(1'016'667, 83'000)};
    log.lines = {
        {1'050'000, QStringLiteral("org.brevora.Brevora.app"), QStringLiteral("Library shown: 7 lines.")},
        {1'060'000, QStringLiteral("qml"), QStringLiteral("tab\there, new\nline, ünïcode")},
        {1'070'000, QStringLiteral("default"), QString()}};
    log.droppedFrames = 3;
    log.droppedLines = 1;
    const QByteArray file = log.encode();
    // Frame records are tab-separated: "frame", the start, then the length.
    EXPECT_TRUE(file.startsWith("brevora-frames 1\nframe\t1000000\t16667\n")) << file.constData();
    EXPECT_EQ(file.count('\n'), 7);

    const auto read = FrameLog::decode(file);
    ASSERT_TRUE(read) << read.error().description.toStdString();
    EXPECT_EQ(read.value().frames, log.frames);
    EXPECT_EQ(read.value().lines.at(0), log.lines.at(0));
    // A tab or newline in a text would break a record, so each comes back as a space; other
    // characters and an empty text survive unchanged.
    EXPECT_EQ(read.value().lines.at(1).text, u"tab here, new line, ünïcode");
    EXPECT_EQ(read.value().lines.at(2).text, QString());
    EXPECT_EQ(read.value().droppedFrames, 3);
    EXPECT_EQ(read.value().droppedLines, 1);
}

TEST(FrameLog, BrokenFilesAreRefusedByLine)
{
    struct Case
    {
        QByteArray file;
        const char *says;
    };
    const Case cases[] = {
        {"", "does not begin with"},
        {"frame\t1\t2\n", "does not begin with"},
        {"brevora-frames 1\nframe\t1\n", "line 2 of the frame log is not a whole record"},
        {"brevora-frames 1\nframe\t1\t2\t3\n", "line 2 of the frame log is not a whole record"},
        {"brevora-frames 1\nframe\t1\t2\nframe\t5\tsoon\n", "line 3 of the frame log has \"soon\""},
        {"brevora-frames 1\nframe\t-4\t2\n", "line 2 of the frame log has \"-4\""},
        {"brevora-frames 1\nlog\t5\tapp\n", "line 2 of the frame log is not a whole record"},
        {"brevora-frames 1\ndropped\tmany\t0\n", "line 2 of the frame log has \"many\""},
    };
    for (const Case &c : cases) {
        const auto read = FrameLog::decode(c.file);
        ASSERT_FALSE(read) << c.file.constData();
        EXPECT_TRUE(read.error().description.contains(QString::fromUtf8(c.says)))
            << c.file.constData() << " -> " << read.error().description.toStdString();
    }
    // Kinds of record a later writer may add are passed over.
    const auto later = FrameLog::decode("brevora-frames 1\nmark\tsomething new\nframe\t1\t2\n");
    ASSERT_TRUE(later);
    EXPECT_EQ(later.value().frames, std::vector{frame(1, 2)});
}

TEST(FrameRecorder, StaysOffUnlessTheEnvironmentNamesAFile)
{
    // Clears the variable, so the result does not depend on the environment the test was run from.
    qunsetenv(FrameRecorder::environmentVariable);
    QQuickWindow window;
    EXPECT_FALSE(FrameRecorder::startIfRequested(window));
}

// Each swap ends the frame the one before it began; frames past the memory taken up front are counted, not
// kept; the program's log lines are kept with their category and still printed.
TEST(FrameRecorder, KeepsFramesBetweenSwapsAndTheLogLinesAndWritesThem)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("frames.log"));
    QQuickWindow window;
    printed.clear();
    // The collector is installed before the recorder, so the recorder's own handler sits on top of
    // it and passes messages down.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    // Room for 3 frames. The first swap at 1,000 only opens a frame; the next three close frames
    // of 16,000, 16,500 and 86,500 µs. The swaps at 136,000 and 152,000 find the memory full and
    // are counted as 2 dropped.
    auto recorder = std::make_unique<FrameRecorder>(window, file, 3);
    recorder->recordSwap(1'000);
    EXPECT_TRUE(recorder->snapshot().frames.empty());
    for (const qint64 at : {17'000, 33'500, 120'000, 136'000, 152'000}) {
        recorder->recordSwap(at);
    }
    qCInfo(recorderTestLog, "Typing: %s", "owls");
    const FrameLog log = recorder->snapshot();
    EXPECT_TRUE(recorder->writeFile());
    // The recorder is destroyed before the original handler comes back, undoing the handlers in
    // reverse order of installation.
    recorder.reset();
    qInstallMessageHandler(previous);
    EXPECT_EQ(printed, QStringList{QStringLiteral("Typing: owls")});

    EXPECT_EQ(log.frames, (std::vector{frame(1'000, 16'000), frame(17'000, 16'500), frame(33'500, 86'500)}));
    EXPECT_EQ(log.droppedFrames, 2);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().category, u"org.brevora.Brevora.frametest");
    EXPECT_EQ(log.lines.back().text, u"Typing: owls");
    EXPECT_GT(log.lines.back().atUs, 0);

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto read = FrameLog::decode(written.readAll());
    ASSERT_TRUE(read) << read.error().description.toStdString();
    EXPECT_EQ(read.value().frames, log.frames);
    EXPECT_EQ(read.value().lines.back(), log.lines.back());

    // A folder that is not there: the failure names the file.
    FrameRecorder nowhere(window, folder.filePath(QStringLiteral("missing/frames.log")));
    const auto failed = nowhere.writeFile();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().description.contains(QStringLiteral("missing/frames.log")));
}

} // namespace
