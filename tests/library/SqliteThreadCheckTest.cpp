#include "library/SqliteThreadCheck.h"
#include "library/SqliteConnection.h"

#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentRun>
#include <QTemporaryDir>

namespace brevora::test {
namespace {

TEST(SqliteThreadCheck, IsRequestedByTheEnvironmentOrADebugBuild)
{
#ifdef NDEBUG
    const bool unset = false;
#else
    const bool unset = true;
#endif
    const struct
    {
        const char *value;
        bool requested;
    } cases[] = {{nullptr, unset}, {"1", true}, {"yes", true}, {"0", unset}};
    for (const auto &c : cases) {
        if (c.value == nullptr) {
            qunsetenv("BREVORA_CHECK_SQLITE_THREAD");
        } else {
            qputenv("BREVORA_CHECK_SQLITE_THREAD", c.value);
        }
        EXPECT_EQ(SqliteThreadCheck::requested(), c.requested) << (c.value ? c.value : "unset");
    }
    qunsetenv("BREVORA_CHECK_SQLITE_THREAD");
}

TEST(SqliteThreadCheck, ACallOnTheGuardedThreadEndsTheProgramAndOtherThreadsGoOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    auto opened = SqliteConnection::open(folder.filePath(QStringLiteral("check.sqlite3")));
    ASSERT_TRUE(opened.ok());
    SqliteConnection &db = *opened.value();

    SqliteThreadCheck::guardCurrentThread();
    const bool fromWorker =
        QtConcurrent::run([&db] { return db.execute(QStringLiteral("CREATE TABLE t (x)")).ok(); }).result();
    EXPECT_TRUE(fromWorker);
    EXPECT_DEATH((void)db.execute(QStringLiteral("SELECT x FROM t")),
                 "SQLite call on the GUI thread: prepare SELECT x FROM t");
    SqliteThreadCheck::releaseGuard();
    EXPECT_TRUE(db.execute(QStringLiteral("SELECT x FROM t")).ok());
}

} // namespace
} // namespace brevora::test
