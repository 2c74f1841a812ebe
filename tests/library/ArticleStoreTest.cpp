/*
 * Drives an ArticleCache backed by an SQLite file through the LibraryTest fixture and reads the
 * file directly to see what each call left behind. It covers the schema a new file gets, which
 * addresses are refused, inserts against updates that write only the fields they name, the
 * separate favourite write, deletes that only hide a row, restores, the stored date, and what each
 * failing query prints. Groupings changes are checked through signals, which arrive only after
 * deliver().
 */
#include "LibraryTestSupport.h"

#include "library/ArticleSchema.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimeZone>

namespace brevora::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const QString address = QStringLiteral("https://www.example.com/story?id=1");

// Reads the nine content and flag columns straight from the file, bypassing the store, and joins
// them with '|'. It returns an empty string when no row exists. For example, an untouched
// placeholder row reads as eight separators followed by the two flags, "|||||||0|0".
QString storedRow(const QString &path, const QString &url)
{
    const auto found = rows(
        path, QStringLiteral("SELECT host, title, article, summary, category, subcategory, tags, isDeleted, "
                             "isFavorite FROM articles WHERE url = '%1'")
                  .arg(url));
    return found.isEmpty() ? QString() : found.first().join(u'|');
}

// Returns the raw modifiedDate text of the row, or an empty string when there is no row.
QString storedDate(const QString &path, const QString &url)
{
    const auto found =
        rows(path, QStringLiteral("SELECT modifiedDate FROM articles WHERE url = '%1'").arg(url));
    return found.isEmpty() ? QString() : found.first().first();
}

TEST_F(LibraryTest, NewFileGetsTheTableAtTheCurrentVersion)
{
    auto store = openStore();
    const auto schema =
        rows(databaseFile(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'articles'"));
    ASSERT_EQ(schema.size(), 1);
    // The stored CREATE statement must equal the schema's text exactly, and user_version marks the
    // file as version 1.
    EXPECT_EQ(schema.first().first(), ArticleSchema::createTableStatement);
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("PRAGMA user_version")).first().first(),
              QStringLiteral("1"));
}

TEST_F(LibraryTest, AddressWithoutHostIsRefused)
{
    auto store = openStore();
    // The addresses have no scheme, are empty, have a scheme but no host, have no host at all
    // (mailto), or have a space in the host. Each one must print exactly one line and store
    // nothing.
    for (const char *url :
         {"example", "", "https://", "mailto:someone@example.com", "https://exa mple.com/"}) {
        // Capture restarts on every pass because GetCapturedStdout ends the capture.
        CaptureStdout();
        store->saveArticle(QString::fromUtf8(url), sampleArticle(QString::fromUtf8(url)));
        EXPECT_EQ(GetCapturedStdout(), std::string("Invalid URL provided: ") + url + "\n");
    }
    EXPECT_TRUE(rows(databaseFile(), QStringLiteral("SELECT url FROM articles")).isEmpty());
}

TEST_F(LibraryTest, SaveInsertsOnceThenUpdatesTheLiveRow)
{
    auto store = openStore();
    store->saveArticle(address, Article::placeholder(address));
    // The first save inserts the record as given, so the placeholder's empty host is stored, and
    // both flags start at 0.
    EXPECT_EQ(storedRow(databaseFile(), address), QStringLiteral("|||||||0|0"));
    const QString inserted = storedDate(databaseFile(), address);
    // The date is stored with milliseconds and no zone suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(inserted)
                    .hasMatch())
        << inserted.toStdString();
    const QDateTime insertedTime = QDateTime::fromString(inserted, Qt::ISODateWithMs);
    insertedTime.toUTC();
    // The stored time, read as UTC, must lie within five seconds of now.
    EXPECT_LE(std::abs(QDateTime(insertedTime.date(), insertedTime.time(), Qt::UTC)
                           .secsTo(QDateTime::currentDateTimeUtc())),
              5);

    Article full = sampleArticle(address, QStringLiteral("Technology"),
                                 {QStringLiteral("AI"), QStringLiteral("machine learning")});
    full.isFavorite = true;
    store->saveArticle(address, full);
    // The second save finds the live row and updates it. The host is now parsed from the address,
    // the tags are stored comma-joined, and the favourite flag becomes 1.
    EXPECT_EQ(storedRow(databaseFile(), address),
              QStringLiteral("www.example.com|Title of %1|Text of %1|**Summary** of %1|Technology|AI|"
                             "AI,machine learning|0|1")
                  .arg(address));
    // An update never touches modifiedDate, so the insert time survives.
    EXPECT_EQ(storedDate(databaseFile(), address), inserted);

    // The record read back has every stored value and never a date.
    std::optional<Article> found = store->findArticle(address);
    ASSERT_TRUE(found);
    // findArticle returns the host parsed on update, so the expected record is given it too.
    full.host = QStringLiteral("www.example.com");
    EXPECT_EQ(*found, full);
    EXPECT_FALSE(found->modifiedDate);

    // The add-link flow saving a placeholder over a stored article empties it but keeps the date.
    store->saveArticle(address, Article::placeholder(address));
    // Saving every field over the row empties its content and clears the favourite flag. The host
    // column is set from the address again, and the date stays.
    EXPECT_EQ(storedRow(databaseFile(), address), QStringLiteral("www.example.com|||||||0|0"));
    EXPECT_EQ(storedDate(databaseFile(), address), inserted);
}

// Writers name the fields they produced; the rest of the row, the favourite mark above all, is left as
// another writer left it. Without a live row the whole record is inserted.
TEST_F(LibraryTest, ASaveWritesOnlyTheFieldsItNamesAndTheMarkHasAWriteOfItsOwn)
{
    auto store = openStore();
    Article full = sampleArticle(address, QStringLiteral("Technology"), {QStringLiteral("AI")});
    full.isFavorite = true;
    store->saveArticle(address, full);
    // The row as the full save above leaves it; the later expectations are written as edits of
    // this text.
    const QString stored = QStringLiteral("www.example.com|Title of %1|Text of %1|**Summary** of %1|"
                                          "Technology|AI|AI|0|1")
                               .arg(address);

    Article other = sampleArticle(address, QStringLiteral("Sports"), {QStringLiteral("x")});
    other.title = QStringLiteral("Other title");
    other.summary = QStringLiteral("Other summary");
    // Naming only the summary changes that one column; other's different title and category are
    // not written.
    store->saveArticle(address, other, ArticleField::summary);
    EXPECT_EQ(storedRow(databaseFile(), address),
              QString(stored).replace(QStringLiteral("**Summary** of ") + address,
                                      QStringLiteral("Other summary")));
    // Fields are combined with | to write several of them in one save.
    store->saveArticle(address, other, ArticleField::category | ArticleField::tags);
    EXPECT_EQ(store->findArticle(address)->category, QStringLiteral("Sports"));
    EXPECT_EQ(store->findArticle(address)->tags, QStringList{QStringLiteral("x")});
    EXPECT_EQ(store->findArticle(address)->title, full.title);

    // A placeholder saved with what a read produces empties the row and keeps the mark.
    store->saveArticle(address, Article::placeholder(address), readArticleFields);
    // readArticleFields leaves the favourite flag alone, so it stays 1 while the content is
    // emptied.
    EXPECT_EQ(storedRow(databaseFile(), address), QStringLiteral("www.example.com|||||||0|1"));
    // With the tags emptied, no tag group is left.
    EXPECT_TRUE(store->currentGroupings().byTag->empty());

    // The mark alone: the groupings see it, the other columns stay; no live row, no mark.
    store->saveArticle(address, full, readArticleFields);
    // setFavorite returns true only when it changed a live row; the groupings' entry sees the
    // cleared mark as well.
    EXPECT_TRUE(store->setFavorite(address, false));
    EXPECT_EQ(storedRow(databaseFile(), address),
              QString(stored).replace(QStringLiteral("|0|1"), QStringLiteral("|0|0")));
    EXPECT_FALSE(store->currentGroupings().byCategory->at(QStringLiteral("Technology")).first()->isFavorite);
    // An address never stored and an address whose row is deleted both return false and write
    // nothing. The one remaining row still has the 0 set above.
    EXPECT_FALSE(store->setFavorite(QStringLiteral("https://example.com/never-stored"), true));
    store->deleteArticle(address);
    EXPECT_FALSE(store->setFavorite(address, true));
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("SELECT isFavorite FROM articles")),
              QList<QStringList>{{QStringLiteral("0")}});

    // Whatever fields are named, an address without a live row gets the whole record.
    const QString fresh = QStringLiteral("https://www.example.com/fresh");
    Article inserted = sampleArticle(fresh, QStringLiteral("Science"));
    inserted.isFavorite = true;
    // No live row exists for this address, so the whole record, favourite included, is inserted
    // even though only the summary is named.
    store->saveArticle(fresh, inserted, ArticleField::summary);
    EXPECT_EQ(store->findArticle(fresh), inserted);
}

TEST_F(LibraryTest, StoredTagsWithEmptyPiecesReadBackWithout)
{
    auto store = openStore();
    store->saveArticle(address, sampleArticle(address));
    // Writes the tags with empty pieces straight into the file; reading back splits on commas and
    // drops the empty pieces.
    execute(databaseFile(), {QStringLiteral("UPDATE articles SET tags = 'a,,b,'")});
    EXPECT_EQ(store->findArticle(address)->tags, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(LibraryTest, AddressesAreBoundNeverSpliced)
{
    auto store = openStore();
    // The quote and the semicolons must reach the table as data. The store finds the row, and the
    // table survives with this one key.
    const QString hostile = QStringLiteral("https://example.com/?q=x');DROP+TABLE+articles;--");
    store->saveArticle(hostile, sampleArticle(hostile));
    ASSERT_TRUE(store->findArticle(hostile));
    EXPECT_EQ(store->articleKeys(), QStringList{hostile});
}

TEST_F(LibraryTest, DeleteHidesTheRowButKeepsIt)
{
    auto store = openStore();
    const QString other = QStringLiteral("https://example.org/");
    store->saveArticle(address, sampleArticle(address));
    store->saveArticle(other, sampleArticle(other));
    // A delete sets isDeleted to 1 and keeps the row. findArticle and articleKeys then skip it,
    // while the raw row is still there.
    store->deleteArticle(address);
    EXPECT_FALSE(store->findArticle(address));
    EXPECT_EQ(store->articleKeys(), QStringList{other});
    EXPECT_TRUE(storedRow(databaseFile(), address).endsWith(QStringLiteral("|1|0")));

    // An update reaches the deleted row and leaves it deleted.
    Article changed = sampleArticle(address);
    changed.title = QStringLiteral("changed while deleted");
    // updateArticle writes to the row whether or not it is deleted, and leaves the flag as it was.
    store->updateArticle(address, changed);
    EXPECT_TRUE(storedRow(databaseFile(), address).contains(QStringLiteral("changed while deleted")));
    EXPECT_FALSE(store->findArticle(address));
}

TEST_F(LibraryTest, ADeletedRowIsRestoredAsItWasOnlyWhileItIsDeleted)
{
    auto store = openStore();
    const QString other = QStringLiteral("https://example.org/");
    Article kept = sampleArticle(address, QStringLiteral("Science"));
    kept.isFavorite = true;
    store->saveArticle(address, kept);
    store->saveArticle(other, sampleArticle(other));
    const QString added = storedDate(databaseFile(), address);
    store->deleteArticle(address);

    // Restoring clears the flag on the same row, so the row keeps its place before other, its
    // favourite mark and its original date.
    EXPECT_TRUE(store->restoreArticle(address));
    EXPECT_EQ(store->articleKeys(), QStringList({address, other})) << "back in its place";
    EXPECT_EQ(store->findArticle(address), kept);
    EXPECT_EQ(storedDate(databaseFile(), address), added);
    // Live rows, and addresses never stored, have nothing to restore.
    EXPECT_FALSE(store->restoreArticle(address));
    EXPECT_FALSE(store->restoreArticle(QStringLiteral("https://never.example/")));
}

TEST_F(LibraryTest, TheDateAddedIsReadForLiveRowsOnly)
{
    auto store = openStore();
    store->saveArticle(address, sampleArticle(address));
    // A date stored with no zone is read back as UTC, milliseconds included.
    execute(databaseFile(), {QStringLiteral("UPDATE articles SET modifiedDate = '2026-03-04T05:06:07.089'")});
    EXPECT_EQ(store->findAddedDate(address),
              QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone::utc()));
    execute(databaseFile(), {QStringLiteral("UPDATE articles SET modifiedDate = 'not a date'")});
    // Text that does not parse and a NULL both give nullopt rather than an error, and so does a
    // deleted row.
    EXPECT_EQ(store->findAddedDate(address), std::nullopt);
    execute(databaseFile(), {QStringLiteral("UPDATE articles SET modifiedDate = NULL")});
    EXPECT_EQ(store->findAddedDate(address), std::nullopt);
    store->deleteArticle(address);
    EXPECT_EQ(store->findAddedDate(address), std::nullopt);
}

TEST_F(LibraryTest, SavingADeletedAddressBringsItBackAsANewRow)
{
    auto store = openStore();
    const QString other = QStringLiteral("https://example.org/");
    Article first = sampleArticle(address, QStringLiteral("Science"));
    first.isFavorite = true;
    store->saveArticle(address, first);
    store->saveArticle(other, sampleArticle(other));
    // The date is set into the past so that a fresh date later shows a new row was written.
    execute(databaseFile(), {QStringLiteral("UPDATE articles SET modifiedDate = '2001-01-01T00:00:00.000'")});
    store->deleteArticle(address);

    Article again = Article::placeholder(address);
    // An insert stores the record's own host, so setting it here lets the record read back equal
    // to again.
    again.host = QStringLiteral("www.example.com");
    store->saveArticle(address, again);
    EXPECT_EQ(store->findArticle(address), again);
    // The saved address now comes after other, has a new date and has lost the old favourite mark,
    // while the table still holds two rows: the deleted row was not revived in place.
    EXPECT_EQ(store->articleKeys(), QStringList({other, address}));
    EXPECT_NE(storedDate(databaseFile(), address), QStringLiteral("2001-01-01T00:00:00.000"));
    EXPECT_EQ(rows(databaseFile(), QStringLiteral("SELECT count(*) FROM articles")).first().first(),
              QStringLiteral("2"));
}

TEST_F(LibraryTest, UpdateOfAnUnknownAddressChangesNothingButRefreshes)
{
    auto store = openStore();
    store->saveArticle(address, sampleArticle(address));
    const QByteArray before = fileBytes(databaseFile());
    // An update of an unknown address matches no row and leaves the file byte for byte the same.
    // It still triggers one groupings refresh, which the spy sees after deliver().
    QSignalSpy spy(store.get(), &ArticleCache::articlesByCategoryChanged);
    store->updateArticle(QStringLiteral("https://unknown.example/"), sampleArticle(address));
    deliver();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(fileBytes(databaseFile()), before);
}

TEST_F(LibraryTest, SaveUnderAnotherKeyNeverOverwritesALiveRow)
{
    auto store = openStore();
    const QString other = QStringLiteral("https://example.org/");
    store->saveArticle(other, sampleArticle(other));
    CaptureStdout();
    // The record carries other's address, so saving it under a new key tries to insert a second
    // row for that address. The UNIQUE constraint refuses it, the failure is printed, and other
    // keeps its empty category.
    store->saveArticle(QStringLiteral("https://nothing.example/"),
                       sampleArticle(other, QStringLiteral("Sports")));
    EXPECT_TRUE(
        QString::fromStdString(GetCapturedStdout())
            .startsWith(QStringLiteral("Failed to insert/update SQLite database: UNIQUE constraint failed")));
    EXPECT_EQ(store->findArticle(other)->category, QString());
}

TEST_F(LibraryTest, FailuresPrintTheirLineAndAnswerNothing)
{
    auto store = openStore();
    store->saveArticle(address, sampleArticle(address));
    // With the table gone, every query below fails.
    execute(databaseFile(), {QStringLiteral("DROP TABLE articles")});
    const struct
    {
        std::function<void()> operation;
        const char *line;
    } cases[] = {
        {[&] { store->saveArticle(address, sampleArticle(address)); },
         "Failed to insert/update SQLite database: "},
        {[&] { EXPECT_FALSE(store->findArticle(address)); }, "Failed to retrieve from SQLite database: "},
        {[&] { store->updateArticle(address, sampleArticle(address)); },
         "Failed to update SQLite database: "},
        {[&] { EXPECT_TRUE(store->articleKeys().isEmpty()); },
         "Failed to retrieve keys from SQLite database: "},
    };
    // Each failing operation prints exactly one line, which starts with its own prefix and
    // includes SQLite's message. Reads also answer with nothing: no article and no keys.
    for (const auto &[operation, line] : cases) {
        CaptureStdout();
        operation();
        const std::string printed = GetCapturedStdout();
        // rfind with position 0 can only match at the start, so a result of 0 means the output
        // begins with the prefix.
        EXPECT_EQ(printed.rfind(line, 0), 0u) << printed;
        EXPECT_NE(printed.find("no such table: articles"), std::string::npos) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }

    // A failed delete still refreshes the groupings, which the missing table leaves empty.
    QSignalSpy spy(store.get(), &ArticleCache::articlesBySiteChanged);
    CaptureStdout();
    store->deleteArticle(address);
    const std::string printed = GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Failed to delete from SQLite database: ", 0), 0u) << printed;
    deliver();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(store->articlesBySite().empty());
    // The category grouping still lists the ten categories an empty library has, with no table
    // behind them.
    EXPECT_EQ(store->articlesByCategory().size(), 10u);
}

} // namespace
} // namespace brevora::test
