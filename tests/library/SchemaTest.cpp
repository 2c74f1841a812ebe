/*
 * Tests how the article store opens library files of each schema version and state. A version-zero
 * table is upgraded once and then left alone, and a current file is not rewritten by opening,
 * reading or the write check. Newer, foreign, read-only and unwritable files are read where
 * possible, while each write fails with a printed line and the bytes stay the same. Each test
 * builds its file with execute() before openStore() and compares fileBytes() snapshots to show
 * nothing was written. The read-only cases run the store in a helper process so that permissions
 * hold even under root. The last test checks that the library file stays in the documents folder
 * when a sync folder is chosen or cleared.
 */
#include "LibraryTestSupport.h"

#include "library/ArticleSchema.h"
#include "library/Taxonomy.h"
#include "settings/Settings.h"
#include "settings/SyncContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <grp.h>
#include <unistd.h>

namespace brevora::test {
namespace {

// The table as builds before the favourite mark wrote it: no isFavorite, NULLs allowed, version 0.
void writeVersionZeroFile(const QString &path)
{
    // The first row leaves category, subcategory and tags NULL and the second leaves modifiedDate
    // NULL, so the upgrade meets NULLs in both text and date columns.
    execute(
        path,
        {QStringLiteral("CREATE TABLE \"articles\" (\"url\" TEXT PRIMARY KEY NOT NULL, \"host\" TEXT NOT "
                        "NULL, \"title\" TEXT NOT NULL, \"article\" TEXT NOT NULL, \"summary\" TEXT NOT "
                        "NULL, \"category\" TEXT, \"subcategory\" TEXT, \"modifiedDate\" TEXT, \"tags\" "
                        "TEXT, \"isDeleted\" INTEGER NOT NULL)"),
         QStringLiteral("INSERT INTO articles VALUES ('https://old.example/1', 'old.example', 'One', 'text', "
                        "'sum', NULL, NULL, '2020-01-01T00:00:00.000', NULL, 0)"),
         QStringLiteral("INSERT INTO articles VALUES ('https://old.example/2', 'old.example', 'Two', 'text', "
                        "'sum', 'Science', 'AI', NULL, 'a,b', 0)")});
}

TEST_F(LibraryTest, VersionZeroFileIsUpgradedOnceAndThenLeftAlone)
{
    // execute() writes straight to databaseFile(), so its folder is made first.
    QDir().mkpath(documents());
    writeVersionZeroFile(databaseFile());
    {
        // Opening the store upgrades the file; the scope closes the store before the bytes are
        // snapshotted.
        auto store = openStore();
        // user_version goes from 0 to 1 on this first open.
        EXPECT_EQ(rows(databaseFile(), QStringLiteral("PRAGMA user_version")).first().first(),
                  QStringLiteral("1"));
        // Both old rows read 0 in the added isFavorite column, and their NULLs compare equal to
        // QString(); ordering by rowid shows the rows keep their order.
        EXPECT_EQ(
            rows(databaseFile(), QStringLiteral("SELECT url, category, subcategory, tags, isFavorite FROM "
                                                "articles ORDER BY rowid")),
            QList<QStringList>({{QStringLiteral("https://old.example/1"), QString(), QString(), QString(),
                                 QStringLiteral("0")},
                                {QStringLiteral("https://old.example/2"), QStringLiteral("Science"),
                                 QStringLiteral("AI"), QStringLiteral("a,b"), QStringLiteral("0")}}));
        // The upgraded row is readable through the store, and the save that follows means the file
        // is also written after the upgrade.
        ASSERT_TRUE(store->findArticle(QStringLiteral("https://old.example/1")));
        store->saveArticle(QStringLiteral("https://old.example/3"),
                           sampleArticle(QStringLiteral("https://old.example/3")));
    }
    // The snapshot is taken after the store wrote and closed, so the second open must not touch
    // the file: the upgrade runs only at version 0.
    const QByteArray upgraded = fileBytes(databaseFile());
    {
        auto store = openStore();
    }
    EXPECT_EQ(fileBytes(databaseFile()), upgraded);
}

TEST_F(LibraryTest, VersionZeroTableThatAlreadyHasTheFavouriteMarkIsStamped)
{
    QDir().mkpath(documents());
    // The table already has every current column, isFavorite included, so opening only needs to
    // stamp user_version.
    execute(databaseFile(), {ArticleSchema::createTableStatement});
    {
        auto store = openStore();
    }
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("PRAGMA user_version")).first().first(),
              QStringLiteral("1"));
}

TEST_F(LibraryTest, VersionOneFileIsLeftUnchanged)
{
    {
        // Builds a version-one file through the store itself and closes it before the snapshot.
        auto store = openStore();
        store->saveArticle(QStringLiteral("https://a.example/"),
                           sampleArticle(QStringLiteral("https://a.example/")));
    }
    const QByteArray before = fileBytes(databaseFile());
    {
        auto store = openStore();
        // These calls read or check, and the byte comparison at the end shows that none of them,
        // the write check included, changes the file.
        store->refreshGroupings();
        EXPECT_EQ(store->articleKeys().size(), 1);
        // The write check's row is rolled back: nothing of it reaches the file.
        EXPECT_TRUE(store->checkWritable());
        EXPECT_EQ(store->readArticleKeys().valueOr({}), QStringList{QStringLiteral("https://a.example/")});
    }
    EXPECT_EQ(fileBytes(databaseFile()), before);
}

// The listing index lets the groupings skip the long columns; it must not change the table, which other
// readers of the file rely on, nor the order the groupings list articles in.
TEST_F(LibraryTest, AFileWithoutTheListingIndexGainsItAndKeepsItsTableAndOrder)
{
    QDir().mkpath(documents());
    // Table and version match this build, but the listing index is absent. The last two columns
    // are isDeleted and isFavorite, so the second row is a favourite and the third is deleted.
    execute(databaseFile(),
            {ArticleSchema::createTableStatement, QStringLiteral("PRAGMA user_version = 1"),
             QStringLiteral(
                 "INSERT INTO articles VALUES ('https://z.example/1', 'z.example', 'Zed', 'text', 'sum', "
                 "'Science', '', '2020-01-01T00:00:00.000', 'b', 0, 0)"),
             QStringLiteral(
                 "INSERT INTO articles VALUES ('https://a.example/2', 'a.example', 'Ay', 'text', 'sum', "
                 "'Science', '', '2020-01-02T00:00:00.000', 'a', 0, 1)"),
             QStringLiteral(
                 "INSERT INTO articles VALUES ('https://m.example/3', 'm.example', 'Em', 'text', 'sum', "
                 "'Science', '', '2020-01-03T00:00:00.000', '', 1, 0)")});
    auto store = openStore();
    // By now the store has created the missing index.
    store->refreshGroupings();

    // Sorting by type DESC lists the table before the index. Rows with NULL sql, such as the
    // primary key's automatic index, are left out, so exactly two objects are expected.
    const QString schema =
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'articles' "
                       "AND sql IS NOT NULL ORDER BY type DESC");
    const QList<QStringList> objects = rows(databaseFile(), schema);
    ASSERT_EQ(objects.size(), 2);
    // The stored CREATE TABLE text is unchanged, so readers that parse or compare it see the same
    // table.
    EXPECT_EQ(objects[0], (QStringList{QStringLiteral("table"), QStringLiteral("articles"),
                                       ArticleSchema::createTableStatement}));
    EXPECT_EQ(objects[1].value(1), ArticleSchema::listingIndexName);
    // Column 3 of EXPLAIN QUERY PLAN output is the detail text for the groupings' column list
    // filtered on isDeleted.
    const QString plan =
        rows(databaseFile(), QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid, url, host, title, category, "
                                            "subcategory, tags, isFavorite, modifiedDate FROM articles "
                                            "WHERE isDeleted = 0"))
            .value(0)
            .value(3);
    // A covering index means the query reads only the index and never the long article and summary
    // columns.
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX"))) << plan.toStdString();

    // The deleted third row is left out. z.example/1 comes before a.example/2, which is insertion
    // and oldest-date order rather than URL or title order, so the index did not reorder the
    // listing.
    const ArticleList science = store->currentGroupings().byCategory->at(QStringLiteral("Science"));
    ASSERT_EQ(science.size(), 2);
    EXPECT_EQ(science[0]->url, QStringLiteral("https://z.example/1"));
    EXPECT_EQ(science[1]->url, QStringLiteral("https://a.example/2"));
    EXPECT_TRUE(science[1]->isFavorite);
}

TEST_F(LibraryTest, NewerFileIsReadButNeverWritten)
{
    {
        auto store = openStore();
        store->saveArticle(QStringLiteral("https://a.example/"),
                           sampleArticle(QStringLiteral("https://a.example/")));
    }
    // Marks the file as written by a newer schema: the store must read it but refuse every write.
    execute(databaseFile(), {QStringLiteral("PRAGMA user_version = 2")});
    const QByteArray before = fileBytes(databaseFile());
    auto store = openStore();
    EXPECT_TRUE(store->findArticle(QStringLiteral("https://a.example/")));
    // Each refused write prints one line to stdout; capturing them shows exactly three, one per
    // write, in call order.
    testing::internal::CaptureStdout();
    store->saveArticle(QStringLiteral("https://b.example/"),
                       sampleArticle(QStringLiteral("https://b.example/")));
    store->updateArticle(QStringLiteral("https://a.example/"),
                         sampleArticle(QStringLiteral("https://a.example/")));
    store->deleteArticle(QStringLiteral("https://a.example/"));
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << printed.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Failed to insert/update SQLite database: ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Failed to update SQLite database: ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Failed to delete from SQLite database: ")));
    // The insert's message names the newer version as the reason.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("newer version")));
    // checkWritable reports the same refusal as a Status error instead of a printed line.
    const Status<> writable = store->checkWritable();
    ASSERT_FALSE(writable);
    EXPECT_TRUE(writable.error().description.contains(QStringLiteral("newer version")));
    // None of the three writes reached the file.
    EXPECT_EQ(fileBytes(databaseFile()), before);
    // Reading still works: the groupings show the stored article.
    store->refreshGroupings();
    EXPECT_EQ(store->currentGroupings().bySite->size(), 1u);
}

TEST_F(LibraryTest, FileThatIsNotADatabaseIsLeftUntouched)
{
    QDir().mkpath(documents());
    QFile file(databaseFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 7,200 bytes of plain text (36 per line, 200 lines), so SQLite sees a file that is not a
    // database rather than an empty file, which it would treat as new.
    file.write(QByteArray("These are my notes, not a database.\n").repeated(200));
    file.close();
    const QByteArray before = fileBytes(databaseFile());

    auto store = openStore();
    // The store reports no database path for a file it cannot open.
    EXPECT_TRUE(store->databasePath().isEmpty());
    // The save is dropped, and the plain forms below answer as they would for an empty library.
    store->saveArticle(QStringLiteral("https://a.example/"),
                       sampleArticle(QStringLiteral("https://a.example/")));
    EXPECT_FALSE(store->findArticle(QStringLiteral("https://a.example/")));
    EXPECT_TRUE(store->articleKeys().isEmpty());
    // The forms that answer their errors tell this from an empty library.
    const Result<QStringList> keys = store->readArticleKeys();
    ASSERT_FALSE(keys);
    EXPECT_TRUE(keys.error().description.contains(QStringLiteral("file is not a database")))
        << keys.error().description.toStdString();
    EXPECT_FALSE(store->readArticle(QStringLiteral("https://a.example/")));
    EXPECT_FALSE(store->checkWritable());
    // After queued groupings are delivered, the category grouping still holds ten entries while
    // the site grouping is empty.
    deliver();
    EXPECT_EQ(store->articlesByCategory().size(), 10u);
    EXPECT_TRUE(store->articlesBySite().empty());
    // Opening, saving, reading and checking left the bytes untouched.
    EXPECT_EQ(fileBytes(databaseFile()), before);
}

// Read-only files and folders: a child process of the store, run as an ordinary user when the tests run as
// root (root ignores permissions), opens the library and tries to read and write.
QString runProbe(const QString &documents)
{
    QProcess probe;
    probe.setProgram(QStringLiteral(BREVORA_BINARY_DIR "/bin/library_store_helper"));
    // In probe mode the helper opens the library in the given folder and prints lines such as
    // "keys: ..." and "writable: ...", plus any failed-save message.
    probe.setArguments({QStringLiteral("probe"), documents});
    // Only under root is the child made to drop privileges, because root would pass the permission
    // checks the tests depend on.
    if (geteuid() == 0) {
        probe.setChildProcessModifier([] {
            // Supplementary groups are cleared first, then the group and then the user, because
            // after setuid the process could no longer change its groups. If any step fails, the
            // child exits with 3 before the helper runs, so the output is empty and the
            // expectations fail.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(3);
            }
        });
    }
    probe.start();
    // Waits up to 30 seconds; only the standard output is inspected.
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput());
}

class ReadOnlyLibrary : public LibraryTest
{
protected:
    void SetUp() override
    {
        // Gives others read and search access to the temporary folder so that the unprivileged
        // child can reach the documents folder inside it.
        QFile::setPermissions(m_dir.path(),
                              QFile::permissions(m_dir.path()) | QFile::ExeOther | QFile::ReadOther);
        // Stores one article, which the probe must then list under keys.
        auto store = openStore();
        store->saveArticle(QStringLiteral("https://a.example/"),
                           sampleArticle(QStringLiteral("https://a.example/")));
    }
};

TEST_F(ReadOnlyLibrary, ReadOnlyFileIsReadAndWritesFail)
{
    // The folder stays writable by everyone, so only the file's own mode blocks writes.
    QFile::setPermissions(documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    // No write bit for anyone: SQLite opens the file and reports the readonly error on the first
    // write.
    QFile::setPermissions(databaseFile(), QFile::ReadOwner | QFile::ReadOther);
    const QByteArray before = fileBytes(databaseFile());
    const QString output = runProbe(documents());
    EXPECT_TRUE(output.contains(QStringLiteral("keys: https://a.example/\n"))) << output.toStdString();
    EXPECT_TRUE(
        output.contains(QStringLiteral("writable: the library %1 cannot be written: attempt to write a "
                                       "readonly database")
                            .arg(databaseFile())))
        << output.toStdString();
    EXPECT_TRUE(
        output.contains(QStringLiteral("Failed to insert/update SQLite database: attempt to write a readonly "
                                       "database")))
        << output.toStdString();
    EXPECT_EQ(fileBytes(databaseFile()), before);
}

TEST_F(ReadOnlyLibrary, ReadOnlyFolderIsReadAndWritesFail)
{
    // Here the file is writable by everyone but the folder is not.
    QFile::setPermissions(databaseFile(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    QFile::setPermissions(documents(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QByteArray before = fileBytes(databaseFile());
    const QString output = runProbe(documents());
    // The owner's write bit on the folder is given back as soon as the probe ends, before any
    // assertion runs.
    QFile::setPermissions(documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(output.contains(QStringLiteral("keys: https://a.example/\n"))) << output.toStdString();
    // The file itself may be written; the journal beside it may not, and the check sees that.
    EXPECT_TRUE(
        output.contains(QStringLiteral("writable: the library %1 cannot be written: ").arg(databaseFile())))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Failed to insert/update SQLite database: ")))
        << output.toStdString();
    EXPECT_EQ(fileBytes(databaseFile()), before);
}

class SyncFolderTest : public LibraryTest
{
protected:
    QString syncFolder() const { return m_dir.path() + QStringLiteral("/Sync"); }
    QString cloudFile() const
    {
        // The place where a library moved into the sync container would land; the test checks that
        // nothing appears there.
        return syncFolder() + u'/' + ArticleCache::identifier + QStringLiteral("/Documents/db.sqlite3");
    }
    // Settings are kept in a file in the temporary folder, and the container reads them, so
    // setSyncFolder drives the container.
    Settings settings{m_dir.path() + QStringLiteral("/Brevora.conf")};
    platform::SyncContainer container{settings};
};

// The library never lives in the sync folder: what crosses machines goes through change logs (tests/sync).
TEST_F(SyncFolderTest, TheLibraryStaysInTheDocumentsFolderWithOrWithoutASyncFolder)
{
    QDir().mkpath(documents());
    QDir().mkpath(syncFolder());
    // The sync folder is chosen before the store is made, so the store opens with one already set.
    settings.setSyncFolder(syncFolder());
    ArticleCache store(documents(), &container);
    EXPECT_EQ(store.databasePath(), databaseFile());
    store.saveArticle(QStringLiteral("https://a.example/"),
                      sampleArticle(QStringLiteral("https://a.example/")));

    // Choosing another folder runs the carrier, which alone writes to the container.
    int carried = 0;
    // Registers the carrier. The spy is made before the setting changes so that relocationFinished
    // cannot be missed.
    store.carryIntoContainer([&carried] { ++carried; });
    QSignalSpy moved(&store, &ArticleCache::relocationFinished);
    // Clearing the sync folder starts a relocation, which ends with relocationFinished.
    settings.setSyncFolder(QString());
    ASSERT_TRUE(moved.wait(10'000));
    // The carrier ran exactly once, yet the library path and its articles are unchanged and no
    // file was created in the container.
    EXPECT_EQ(carried, 1);
    EXPECT_EQ(store.databasePath(), databaseFile());
    EXPECT_FALSE(QFile::exists(cloudFile()));
    EXPECT_EQ(store.articleKeys(), QStringList{QStringLiteral("https://a.example/")});
}

} // namespace
} // namespace brevora::test
