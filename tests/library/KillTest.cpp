/*
 * Runs a separate helper program that writes to the library and kills it with SIGKILL after a
 * random delay, 50 times in a row. After each kill the file must pass SQLite's integrity check.
 * Every address the helper printed as "saved" before it was killed must be present in the articles
 * table at the end.
 */
#include "LibraryTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <csignal>

namespace brevora::test {
namespace {

// A writer process killed at random moments: the file always passes the integrity check and every save the
// writer saw return is in it.
TEST_F(LibraryTest, KilledWriterLeavesACompleteFileWithEveryReturnedWrite)
{
    QDir().mkpath(documents());
    // A fixed seed makes the kill delays the same on every run.
    QRandomGenerator random(7);
    QStringList reported;
    qint64 next = 0;
    for (int kill = 0; kill < 50; ++kill) {
        QProcess writer;
        // The third argument goes up by 100000 for each run.
        writer.start(QStringLiteral(BREVORA_BINARY_DIR "/bin/library_store_helper"),
                     {QStringLiteral("write"), documents(), QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted());
        QElapsedTimer alive;
        alive.start();
        // bounded(250) returns 0 to 249, so the helper lives between 30 and 279 milliseconds.
        const int lifetime = 30 + random.bounded(250);
        while (alive.elapsed() < lifetime) {
            // Waiting for output keeps the helper's standard output collected until the delay runs
            // out.
            writer.waitForReadyRead(5);
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        // The output the helper wrote before it died is still read after it has been reaped.
        writer.waitForFinished();
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (line.startsWith("saved ")) {
                // Drops the 6-byte "saved " prefix and keeps the address.
                reported.append(QString::fromUtf8(line.mid(6)));
            }
        }
        next += 100000;

        ASSERT_EQ(rows(databaseFile(), QStringLiteral("PRAGMA integrity_check")),
                  QList<QStringList>({{QStringLiteral("ok")}}))
            << "after kill " << kill;
    }
    const auto stored = rows(databaseFile(), QStringLiteral("SELECT url FROM articles"));
    QSet<QString> present;
    for (const QStringList &row : stored) {
        present.insert(row.first());
    }
    for (const QString &url : std::as_const(reported)) {
        EXPECT_TRUE(present.contains(url)) << url.toStdString();
    }
    // More than 50 reports in total shows the helper got writes done, so the check above was not
    // vacuous.
    EXPECT_GT(reported.size(), 50);
}

} // namespace
} // namespace brevora::test
