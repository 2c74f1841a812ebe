/*
 * Tests library syncing between simulated machines that share one sync folder on disk in place of
 * a real sync engine. Each machine has its own documents folder, preferences file, article store
 * and sync object. Each test writes to one store, then calls syncNow on the machines in a set
 * order. A machine sees only what the others wrote before its pass, so several passes are
 * sometimes needed. Libraries are compared as maps from address to JSON text. The tests cover
 * merging concurrent field edits, a delete against a later re-add, carrying a library over when a
 * sync folder is chosen, merging older database files and conflict copies once, skipping
 * unreadable change files, and keeping the change log bounded.
 */
#include "sync/LibrarySync.h"
#include "library/ArticleCache.h"
#include "library/ArticleSchema.h"
#include "settings/Settings.h"
#include "settings/SyncContainer.h"
#include "sync/ChangeLogFolder.h"
#include "sync/LegacyLibraries.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/pipeline/OutputCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace brevora::test {
namespace {

// One machine: its own documents folder and preferences, its store and its sync, over a sync folder that
// the test shares between machines the way a sync engine would (here: the same folder).
class Machine
{
public:
    // Each member is built from the one before it: the settings take the sync folder before the
    // container reads them, the container comes before the store, and the store before the sync.
    // An empty syncFolder leaves the machine unshared.
    Machine(const QString &root, const QString &syncFolder)
        : m_documents(root + QStringLiteral("/Documents")), m_settings(root + QStringLiteral("/Brevora.conf"))
    {
        QDir().mkpath(m_documents);
        // Skipped for an unshared machine, which the relocation test then points at the shared
        // folder through settings().
        if (!syncFolder.isEmpty()) {
            m_settings.setSyncFolder(syncFolder);
        }
        m_container = std::make_unique<platform::SyncContainer>(m_settings);
        store = std::make_unique<ArticleCache>(m_documents, m_container.get());
        // prepare runs on the finished store before LibrarySync is constructed, and its result is
        // passed straight in.
        sync = std::make_unique<LibrarySync>(*store, m_container.get(),
                                             LibrarySync::prepare(*store, m_documents));
    }
    // Members are destroyed in reverse order of declaration, so m_container would go first while
    // store and sync still hold its pointer. Resetting sync, which holds a reference to *store,
    // and then store, avoids that.
    ~Machine()
    {
        sync.reset();
        store.reset();
    }

    // ASSERT_TRUE in this void helper returns only from the helper. A failed pass is recorded, but
    // the calling test keeps running.
    void syncNow() const
    {
        const Status<> synced = sync->syncNow();
        ASSERT_TRUE(synced) << synced.error().description.toStdString();
    }
    // Hands out the live Settings so that a test can set the sync folder after construction.
    Settings &settings() { return m_settings; }

    // Public so tests can reach the store and the sync directly.
    std::unique_ptr<ArticleCache> store;
    std::unique_ptr<LibrarySync> sync;

private:
    QString m_documents;
    // Constructed from root/Brevora.conf, so each machine reads and writes its own preferences
    // file.
    Settings m_settings;
    std::unique_ptr<platform::SyncContainer> m_container;
};

// m_dir holds every machine's root folder and the shared Sync folder, and it is removed when the
// fixture ends.
class LibrarySyncTest : public ::testing::Test
{
protected:
    QString syncFolder() const { return m_dir.path() + QStringLiteral("/Sync"); }
    // The store's own folder inside the sync folder, named by ArticleCache::identifier. Change
    // logs and files from older builds are looked up under it.
    QString container() const { return syncFolder() + u'/' + ArticleCache::identifier; }
    // For example, machine("a") gets <tmp>/a/Documents and <tmp>/a/Brevora.conf. The shared folder
    // is created first, so it already exists for a machine that joins. When shared is false, an
    // empty string is passed and no sync folder is set.
    std::unique_ptr<Machine> machine(const QString &name, bool shared = true) const
    {
        QDir().mkpath(syncFolder());
        return std::make_unique<Machine>(m_dir.path() + u'/' + name, shared ? syncFolder() : QString());
    }
    // Gives the category "Science" unless another is passed, plus a single tag.
    static Article article(const QString &url, const QString &category = QStringLiteral("Science"))
    {
        return sampleArticle(url, category, {QStringLiteral("tag")});
    }
    // Every live article, every field as JSON (readable in a failure), by address.
    static std::map<std::string, std::string> library(ArticleCache &store)
    {
        // std::map orders entries by address, so two libraries compare equal regardless of the
        // order articleKeys returns.
        std::map<std::string, std::string> all;
        for (const QString &key : store.articleKeys()) {
            std::optional<Article> article = store.findArticle(key);
            // When the store has an added date for the key, it replaces modifiedDate in the
            // compared copy.
            if (std::optional<QDateTime> added = store.findAddedDate(key)) {
                article->modifiedDate = added;
            }
            all.emplace(key.toStdString(), QJsonDocument(article->toJson()).toJson().toStdString());
        }
        return all;
    }

    QTemporaryDir m_dir;
};

// Two addresses on different hosts, so the by-site grouping in the first test has two entries.
const QString first = QStringLiteral("https://a.example/first");
const QString second = QStringLiteral("https://b.example/second");

TEST_F(LibrarySyncTest, WhatOneMachineWritesTheOtherMerges)
{
    auto a = machine(u"a"_qs);
    auto b = machine(u"b"_qs);
    a->store->saveArticle(first, article(first));
    a->store->saveArticle(second, article(second));
    ASSERT_TRUE(a->store->setFavorite(second, true));
    a->syncNow();
    // The spy is created before B's pass so the merged signal from that pass cannot be missed.
    QSignalSpy merged(b->sync.get(), &LibrarySync::merged);
    b->syncNow();
    // The stores are compared right after syncNow returns, so the merge itself is already
    // complete. Only the signal is waited for below.
    EXPECT_EQ(library(*b->store), library(*a->store));
    EXPECT_EQ(b->store->articleKeys(), (QStringList{first, second}));
    // Waits up to 5000 ms for the merged signal.
    ASSERT_TRUE(merged.wait(5000));
    // The groupings follow the merge.
    QCoreApplication::processEvents();
    // The two articles are on a.example and b.example, giving two site groups.
    EXPECT_EQ(b->store->currentGroupings().bySite->size(), 2u);

    // A star on one side and a re-filing on the other, made before either saw the other's: both kept.
    ASSERT_TRUE(a->store->setFavorite(first, true));
    // B's copy is taken before B has seen A's new star, so the two edits are concurrent.
    Article refiled = *b->store->findArticle(first);
    refiled.category = QStringLiteral("Health");
    // Only the category field is written, with the refile intent, so A's favorite on the same
    // article is not overwritten.
    b->store->saveArticle(first, refiled, ArticleField::category, WriteIntent::refile);
    // Three passes: A publishes the star, B merges it and publishes the re-filing, and A merges
    // that.
    a->syncNow();
    b->syncNow();
    a->syncNow();
    EXPECT_EQ(library(*a->store), library(*b->store));
    EXPECT_TRUE(a->store->findArticle(first)->isFavorite);
    EXPECT_EQ(a->store->findArticle(first)->category, u"Health"_qs);
}

TEST_F(LibrarySyncTest, ADeleteAndALaterAddOfTheSameLink)
{
    auto a = machine(u"a"_qs);
    auto b = machine(u"b"_qs);
    a->store->saveArticle(first, article(first));
    a->syncNow();
    b->syncNow();
    ASSERT_TRUE(b->store->findArticle(first));

    // A deletes, then B adds the link again without having seen the delete: the add is later and wins.
    a->store->deleteArticle(first);
    // The 5 ms pause puts B's add at a later time than A's delete, so the add wins the merge.
    QThread::msleep(5);
    // Re-adds the link as a placeholder with the add intent, as a new link would be saved before
    // it is read.
    b->store->saveArticle(first, Article::placeholder(first), readArticleFields, WriteIntent::add);
    // Same order as before, so each side sees the other's change.
    a->syncNow();
    b->syncNow();
    a->syncNow();
    EXPECT_TRUE(a->store->findArticle(first));
    EXPECT_TRUE(b->store->findArticle(first));

    // B deletes and A does nothing: deleted on both.
    b->store->deleteArticle(first);
    b->syncNow();
    a->syncNow();
    EXPECT_FALSE(a->store->findArticle(first));
    EXPECT_FALSE(b->store->findArticle(first));
}

TEST_F(LibrarySyncTest, ChoosingASyncFolderCarriesTheLibraryAndANewMachineGetsItAll)
{
    // Starts with no sync folder, so the library is written locally first.
    auto a = machine(u"a"_qs, false);
    a->store->saveArticle(first, article(first));
    a->store->saveArticle(second, article(second));
    // second is deleted before the move, so only first may reach the new machine.
    a->store->deleteArticle(second);
    // The spy is made before the folder changes, so relocationFinished is caught even if it fires
    // soon after. The wait allows up to 10 s.
    QSignalSpy moved(a->store.get(), &ArticleCache::relocationFinished);
    a->settings().setSyncFolder(syncFolder());
    ASSERT_TRUE(moved.wait(10'000));
    // The library stays this machine's own file; the container holds only change logs.
    EXPECT_EQ(a->store->databasePath(), m_dir.path() + QStringLiteral("/a/Documents/db.sqlite3"));
    EXPECT_FALSE(QFile::exists(LibraryFile::containerFile(container())));

    // B joins only after the move, so everything it gets comes from the change logs A wrote.
    auto b = machine(u"b"_qs);
    b->syncNow();
    EXPECT_EQ(library(*b->store), library(*a->store));
    EXPECT_EQ(b->store->articleKeys(), QStringList{first});
}

TEST_F(LibrarySyncTest, AnEarlierBuildsLibraryAndItsConflictCopiesAreMergedOnceAndKept)
{
    // Lays out a library from an older build: a database in the container's Documents folder, plus
    // a conflict copy beside it.
    QDir().mkpath(container() + QStringLiteral("/Documents"));
    const QString legacy = LibraryFile::containerFile(container());
    const QString conflict =
        container() + QStringLiteral("/Documents/db.sync-conflict-20261212-101010-ABCDEFG.sqlite3");
    // Builds one row in the column order of createTableStatement. url fills every %1 and favorite
    // fills %2.
    const auto insert = [](const QString &url, int favorite) {
        return QStringLiteral(
                   "INSERT INTO articles VALUES ('%1', 'h', 'Old %1', 'text', 'sum', 'Science', '', "
                   "'2026-01-01T00:00:00.000', '', 0, %2)")
            .arg(url)
            .arg(favorite);
    };
    // first goes into the main file unstarred, and second into the conflict copy starred, so the
    // test can see that both files were read.
    execute(legacy, {ArticleSchema::createTableStatement, insert(first, 0)});
    execute(conflict, {ArticleSchema::createTableStatement, insert(second, 1)});

    auto a = machine(u"a"_qs);
    a->syncNow();
    // Two articles: one from each file.
    EXPECT_EQ(a->store->articleKeys().size(), 2);
    EXPECT_TRUE(a->store->findArticle(second)->isFavorite);
    // Both files are renamed with a .merged suffix rather than deleted, so a later pass does not
    // merge them again but the data stays on disk.
    EXPECT_FALSE(QFile::exists(legacy));
    EXPECT_FALSE(QFile::exists(conflict));
    EXPECT_TRUE(QFile::exists(legacy + QStringLiteral(".merged")));
    EXPECT_TRUE(QFile::exists(conflict + QStringLiteral(".merged")));

    // A machine that comes later finds them in the first one's change log.
    auto b = machine(u"b"_qs);
    b->syncNow();
    EXPECT_EQ(library(*b->store), library(*a->store));
}

TEST_F(LibrarySyncTest, UnreadableChangesAreSkippedAndLoggedAndTheRestMerged)
{
    auto a = machine(u"a"_qs);
    a->store->saveArticle(first, article(first));
    a->syncNow();
    // Another machine's log with a file cut short and one of garbage; a name that is no machine's.
    const QString other = ChangeLogFolder::changesFolder(container()) + QStringLiteral("/0123456789abcdef");
    QDir().mkpath(other);
    // A single valid record that adds second on behalf of the other machine.
    const QByteArray line =
        ChangeRecord::of(second, FieldGroup::content, Clock{1765600000000, u"0123456789abcdef"_qs},
                         StoredArticle{article(second), false})
            .toLine();
    for (const auto &[name, bytes] : {std::pair{u"00000000000001.jsonl"_qs, line + '\n' + line.left(40)},
                                      std::pair{u"00000000000002.jsonl"_qs, QByteArray("\x7f"
                                                                                       "ELF\0\0garbage\n",
                                                                                       14)}}) {
        QFile file(other + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A folder whose name is not a machine id. The merge must carry on past it.
    QDir().mkpath(ChangeLogFolder::changesFolder(container()) + QStringLiteral("/..hostile"));

    // The new machine's first pass may run on its own thread before syncNow, which waits for it.
    QString output;
    std::unique_ptr<Machine> b;
    {
        // Capture starts before B is built, so output from a pass that runs during construction is
        // caught too. It stops at the end of the block, before the asserts.
        StdoutCapture captured;
        b = machine(u"b"_qs);
        b->syncNow();
        output = captured.text();
    }
    EXPECT_TRUE(
        output.contains(QStringLiteral("Skipped a change in %1/00000000000001.jsonl, line 2").arg(other)))
        << output.toStdString();
    EXPECT_TRUE(
        output.contains(QStringLiteral("Skipped a change in %1/00000000000002.jsonl, line 1").arg(other)))
        << output.toStdString();
    // Sorted because articles arrive in a different order on each machine. second comes from the
    // valid first line of the other log.
    QStringList keys = b->store->articleKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{first, second}));
}

TEST_F(LibrarySyncTest, TheLogGrowsWithTheLibraryNotWithTheWrites)
{
    auto a = machine(u"a"_qs);
    Article big = article(first);
    // A 200,000-character body. Thirty copies of it would be at least 6,000,000 bytes, well above
    // the 3 × 1024 × 1024 = 3,145,728-byte limit below.
    big.article = QString(200'000, QLatin1Char('x'));
    // Only the summary changes between saves, and every save is followed by a pass, so each write
    // reaches the log.
    for (int i = 0; i < 30; ++i) {
        big.summary = QStringLiteral("Summary %1").arg(i);
        a->store->saveArticle(first, big);
        a->syncNow();
    }
    qint64 size = 0;
    // Adds up the size of every file under the changes folder, in all subfolders.
    for (QDirIterator files(ChangeLogFolder::changesFolder(container()), QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();) {
        size += files.nextFileInfo().size();
    }
    // Thirty copies of the text were written; at most a snapshot and the segments since are kept.
    EXPECT_LT(size, 3 * 1024 * 1024);

    auto b = machine(u"b"_qs);
    b->syncNow();
    // A machine that joins late still gets the last write: i runs 0 to 29, so "Summary 29".
    EXPECT_EQ(b->store->findArticle(first)->summary, u"Summary 29"_qs);
}

} // namespace
} // namespace brevora::test
