/*
 * Tests ReadQueueStore, which works on the articles held by an ArticleCache. In the fixture, three
 * articles are plain placeholders, one is a sample article with a summary, and one address has
 * been deleted; only the three placeholders are expected to wait in the queue. The tests cover
 * claims per reader, failures with a time to try again, finishing, releasing, retrying failed
 * entries, taking over stale claims, and the rules that keep the articles table and the file
 * version as they are. A file with a newer user_version is only read and never changed.
 */
#include "library/ArticleSchema.h"
#include "library/ReadQueueStore.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::test;

namespace {

const QString first = QStringLiteral("https://example.org/first");
const QString second = QStringLiteral("https://example.org/second");
const QString third = QStringLiteral("https://example.org/third");
// Two reader names, so claims can be told apart.
const QString me = QStringLiteral("here:1");
const QString other = QStringLiteral("here:2");
// A fixed time in milliseconds, so delays can be tested exactly.
const qint64 now = 1'800'000'000'000;

class ReadQueueTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        store = openStore();
        for (const QString &url : {first, second, third}) {
            store->saveArticle(url, Article::placeholder(url));
        }
        // Its summary from sampleArticle marks it as already read, so it must not wait in the
        // queue.
        Article read = sampleArticle(QStringLiteral("https://example.org/read"));
        store->saveArticle(read.url, read);
        // Saved and then deleted, this address must not be queued either.
        const QString gone = QStringLiteral("https://example.org/deleted");
        store->saveArticle(gone, Article::placeholder(gone));
        store->deleteArticle(gone);
    }

    QStringList urls(const QList<QueueEntry> &entries) const
    {
        QStringList found;
        for (const QueueEntry &entry : entries) {
            found.append(entry.url);
        }
        return found;
    }

    // Returns the claimed address, or an empty string when nothing can be claimed. A failed call
    // is recorded without stopping the test.
    QString claim(qint64 at, const QString &reader) const
    {
        const Result<std::optional<QueueEntry>> claimed = queue().claimNext(at, reader);
        EXPECT_TRUE(claimed) << claimed.error().description.toStdString();
        return claimed && claimed.value() ? claimed.value()->url : QString();
    }

    // Each call builds a new store over the same cache. Claims made through one are seen by the
    // next, so queue state does not live in the object.
    ReadQueueStore queue() const { return ReadQueueStore(*store); }

    std::unique_ptr<ArticleCache> store;
};

} // namespace

TEST_F(ReadQueueTest, LiveArticlesWithoutASummaryWaitInTheOrderTheyCame)
{
    const Result<QList<QueueEntry>> entries = queue().entries();
    ASSERT_TRUE(entries);
    EXPECT_EQ(urls(entries.value()), (QStringList{first, second, third}));
    // A fresh entry: no failures, no reason, not failed for good, ready time 0, no claim.
    EXPECT_EQ(entries.value().first(), (QueueEntry{first, {}, 0, {}, false, 0, {}}));
}

TEST_F(ReadQueueTest, ClaimsGoOnePerReaderAndFailuresWaitTheirTurn)
{
    // An article read elsewhere (the reader view) is passed over, whatever its address holds.
    const QString quoted = QStringLiteral("https://example.org/a?q=\"x\"]");
    store->saveArticle(quoted, Article::placeholder(quoted));
    // The third argument lists addresses to pass over. Both first and the quoted address are
    // skipped, so second is claimed.
    const Result<std::optional<QueueEntry>> passing = queue().claimNext(now, me, {first, quoted});
    ASSERT_TRUE(passing);
    ASSERT_TRUE(passing.value());
    EXPECT_EQ(passing.value()->url, second);
    ASSERT_TRUE(queue().release(second, me));
    // Deleting the quoted address keeps it out of the claims that follow.
    store->deleteArticle(quoted);

    EXPECT_EQ(claim(now, me), first);
    // Each reader gets the next free entry: first goes to me and second to other.
    EXPECT_EQ(claim(now, other), second);
    // The first one's read failed for now: it waits, and the next one comes first.
    ASSERT_TRUE(
        queue().recordFailure(QueueEntry{first, {}, 1, QStringLiteral("HTTP 503"), false, now + 5000, {}}));
    // first is not ready until now + 5000, so third comes before it.
    EXPECT_EQ(claim(now, me), third);
    // Nothing is left: second is still held by other, and first is waiting.
    EXPECT_EQ(claim(now, me), QString());
    EXPECT_EQ(queue().nextReadyTime().value(), std::optional<qint64>(now + 5000));
    // At exactly its ready time the waiting entry can be claimed.
    EXPECT_EQ(claim(now + 5000, me), first);

    // The one that was read leaves; the one that failed for good stays, with its reason, but is not claimed.
    Article read = Article::placeholder(second);
    read.summary = QStringLiteral("Read.");
    store->saveArticle(second, read);
    // With a summary saved, finish takes second out of the queue.
    ASSERT_TRUE(queue().finish(second));
    // Marked as failed for good, with ready time 0.
    ASSERT_TRUE(queue().recordFailure(QueueEntry{first, {}, 3, QStringLiteral("HTTP 500"), true, 0, {}}));
    ASSERT_TRUE(queue().release(third, me));
    EXPECT_EQ(claim(now + 9000, me), third);
    // The entry that failed for good does not count as waiting, so there is no next ready time.
    EXPECT_EQ(queue().nextReadyTime().value(), std::nullopt);

    const Result<QList<QueueEntry>> entries = queue().entries();
    ASSERT_TRUE(entries);
    // first keeps its final reason, and third shows the claim held by me.
    EXPECT_EQ(entries.value(), (QList<QueueEntry>{{first, {}, 3, QStringLiteral("HTTP 500"), true, 0, {}},
                                                  {third, {}, 0, {}, false, 0, me}}));

    // Trying the failed ones again starts them over; the one under way keeps its claim.
    EXPECT_EQ(queue().retryFailed().value(), 1);
    EXPECT_EQ(queue().entries().value().first(), (QueueEntry{first, {}, 0, {}, false, 0, {}}));
    // Given an address that has not failed, nothing is reset.
    EXPECT_EQ(queue().retryFailed(third).value(), 0);
}

TEST_F(ReadQueueTest, ClaimsOfAProgramThatIsGoneOrTooOldAreTakenOver)
{
    EXPECT_EQ(claim(now, other), first);
    EXPECT_EQ(claim(now, other), second);
    EXPECT_EQ(claim(now, me), third);
    EXPECT_EQ(claim(now, me), QString());
    // Claims held by readers the predicate accepts are freed, here those of other.
    ASSERT_TRUE(queue().releaseClaims([](const QString &reader) { return reader == other; }));
    EXPECT_EQ(claim(now, me), first);
    EXPECT_EQ(claim(now, me), second);
    // One millisecond before the claim lifetime ends, me's claims still hold.
    EXPECT_EQ(claim(now + ReadQueueRows::claimLifetimeMs - 1, other), QString());
    // Just past the lifetime, the oldest claim, first, can be taken over by another reader.
    EXPECT_EQ(claim(now + ReadQueueRows::claimLifetimeMs + 1, other), first);
}

// The queue's table is added beside the articles; the articles table, the file's version and what an
// older build reads stay as they were.
TEST_F(ReadQueueTest, TheQueueLeavesTheArticlesTableAndTheVersionAlone)
{
    // Snapshot of the articles rows before the queue is used.
    const QList<QStringList> before =
        rows(databaseFile(), QStringLiteral("SELECT * FROM articles ORDER BY rowid"));
    EXPECT_EQ(claim(now, me), first);
    ASSERT_TRUE(queue().recordFailure(QueueEntry{first, {}, 1, QStringLiteral("x"), false, now, {}}));
    // The file version stays 1 after claims and failures.
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("PRAGMA user_version")),
              (QList<QStringList>{{QStringLiteral("1")}}));
    // The table definition stays exactly the schema's create statement.
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'articles'")),
              (QList<QStringList>{{ArticleSchema::createTableStatement}}));
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("SELECT * FROM articles ORDER BY rowid")), before);
    store.reset();
    store = openStore();
    // Four live articles: the three queued ones and the one already read. The deleted one is not
    // counted.
    EXPECT_EQ(store->articleKeys().size(), 4);
}

// A file of a newer version is only read: the queue shows what waits, and claims nothing.
TEST_F(ReadQueueTest, AFileThisBuildMayOnlyReadIsNotWritten)
{
    store.reset();
    // The version is raised while no store has the file open.
    execute(databaseFile(), {QStringLiteral("PRAGMA user_version = 2")});
    // Byte snapshot to show that the store writes nothing to the file.
    const QByteArray bytes = fileBytes(databaseFile());
    store = openStore();
    EXPECT_EQ(urls(queue().entries().value()), (QStringList{first, second, third}));
    const Result<std::optional<QueueEntry>> claimed = queue().claimNext(now, me);
    // A claim would be a write, so it fails, and the error mentions "newer version".
    ASSERT_FALSE(claimed);
    EXPECT_TRUE(claimed.error().description.contains(QStringLiteral("newer version")))
        << claimed.error().description.toStdString();
    store.reset();
    // Even after the store is closed, the file is byte for byte the same.
    EXPECT_EQ(fileBytes(databaseFile()), bytes);
}
