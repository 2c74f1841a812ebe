/*
 * Checks importArticles and forEachArticle against the real database file. Each test writes
 * through the store, then reads rows straight from the file through a separate connection and
 * compares them with what the store reports. An import adds only addresses that are not already
 * live, leaves existing rows untouched and brings back deleted addresses. An import that fails
 * partway changes neither the file nor the store. forEachArticle visits the live articles in
 * import order and stops at the first error from its visitor.
 */
#include "LibraryTestSupport.h"

#include <QSignalSpy>

namespace brevora::test {
namespace {

const QString kept = QStringLiteral("https://kept.example/story");
const QString deleted = QStringLiteral("https://deleted.example/story");
const QString fresh = QStringLiteral("https://fresh.example/story");

// Builds an article as an import would supply it. The placeholder is filled with the given title,
// tags and favorite flag.
Article imported(const QString &url, const QString &title, const QStringList &tags = {},
                 bool favorite = false)
{
    Article article = Article::placeholder(url);
    article.title = title;
    article.tags = tags;
    article.isFavorite = favorite;
    // The fixed time includes milliseconds, so the stored text can be compared exactly as
    // "2021-03-04T05:06:07.089".
    article.modifiedDate = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    return article;
}

QList<QStringList> allRows(const QString &path)
{
    // Including rowid makes both the order and the ids of rows part of any comparison, so a change
    // in either shows up.
    return rows(path, QStringLiteral("SELECT rowid, * FROM articles ORDER BY rowid"));
}

TEST_F(LibraryTest, ImportAddsWhatIsMissingAndLeavesWhatIsThere)
{
    auto store = openStore();
    store->saveArticle(kept, sampleArticle(kept, QStringLiteral("Science"), {QStringLiteral("mine")}));
    // Saved and then deleted, this address is in the store's history but not live when the import
    // runs.
    store->saveArticle(deleted, sampleArticle(deleted));
    store->deleteArticle(deleted);
    // Taken before the import so that every column of the kept row can later be shown to be
    // unchanged.
    const QStringList keptRow =
        rows(databaseFile(), QStringLiteral("SELECT * FROM articles WHERE url = '%1'").arg(kept)).value(0);
    // Flushes notifications queued by the earlier saves, so the spy counts only those caused by
    // the import.
    deliver();
    QSignalSpy tagsChanged(store.get(), &ArticleCache::articlesByTagChanged);

    const Result<ImportCounts> counts = store->importArticles(
        {imported(kept, QStringLiteral("Other title"), {QStringLiteral("theirs")}, true),
         imported(deleted, QStringLiteral("Back again")),
         imported(fresh, QStringLiteral("Fresh"), {QStringLiteral("news"), QStringLiteral("later")}, true)});
    // An ASSERT is used so that value() is never read from a failed result.
    ASSERT_TRUE(counts.ok()) << counts.error().description.toStdString();
    // Going by these tests, the first count is articles added and the second is articles skipped.
    // Here "deleted" and "fresh" are added, and "kept" is skipped because it is already live.
    EXPECT_EQ(counts.value(), (ImportCounts{2, 1}));

    // The imported title, tags and favorite flag for "kept" did not overwrite the stored row.
    EXPECT_EQ(
        rows(databaseFile(), QStringLiteral("SELECT * FROM articles WHERE url = '%1'").arg(kept)).value(0),
        keptRow);
    // The file shows how fields are stored: tags are joined by commas, the favorite flag is stored
    // as 1, the date as ISO text without a zone, and the row is not deleted.
    EXPECT_EQ(
        rows(databaseFile(),
             QStringLiteral("SELECT host, title, tags, isFavorite, modifiedDate, isDeleted FROM articles "
                            "WHERE url = '%1'")
                 .arg(fresh)),
        (QList<QStringList>{{QString(), QStringLiteral("Fresh"), QStringLiteral("news,later"),
                             QStringLiteral("1"), QStringLiteral("2021-03-04T05:06:07.089"),
                             QStringLiteral("0")}}));
    // The deleted row made way for the new one, which comes last.
    EXPECT_EQ(store->articleKeys(), (QStringList{kept, deleted, fresh}));
    // The store returns the imported title, not the one from before the deletion.
    EXPECT_EQ(store->findArticle(deleted)->title, QStringLiteral("Back again"));

    deliver();
    // All three imported articles together produce a single tag-grouping notification.
    EXPECT_EQ(tagsChanged.size(), 1);
    expectMatchesNaive(*store, "after the import");
    // "news" belongs only to the fresh article.
    EXPECT_EQ(store->articlesByTag().at(QStringLiteral("news")).size(), 1);

    // The same file again adds nothing.
    EXPECT_EQ(store->importArticles({imported(fresh, QStringLiteral("Fresh"))}).value(),
              (ImportCounts{0, 1}));
}

// The store is left with one article, and a trigger that aborts any insert of one particular
// address.
TEST_F(LibraryTest, AFailedImportLeavesTheLibraryAsItWas)
{
    auto store = openStore();
    store->saveArticle(kept, sampleArticle(kept, QStringLiteral("Science")));
    // The file refuses one address, as a full disk or a damaged page would refuse any write.
    execute(databaseFile(), {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON articles WHEN "
                                            "NEW.url = 'https://refused.example/' BEGIN "
                                            "SELECT RAISE(ABORT, 'refused by the test'); END")});
    // The snapshot includes rowids, so an insert that was later undone would still show up in the
    // comparison.
    const QList<QStringList> before = allRows(databaseFile());
    const QStringList keysBefore = store->articleKeys();

    QList<Article> links;
    for (int i = 0; i < 50; ++i) {
        links.append(
            imported(QStringLiteral("https://site%1.example/").arg(i), QStringLiteral("Link %1").arg(i)));
    }
    // The refused address is placed in the middle of the list, with 25 links ahead of it that the
    // import would reach first if it writes in order.
    links.insert(25, imported(QStringLiteral("https://refused.example/"), QStringLiteral("Refused")));
    const Result<ImportCounts> counts = store->importArticles(links);
    ASSERT_FALSE(counts.ok());
    // The error description carries the SQLite message raised by the trigger.
    EXPECT_TRUE(counts.error().description.contains(QStringLiteral("refused by the test")))
        << counts.error().description.toStdString();
    // The error description also names the database file.
    EXPECT_TRUE(counts.error().description.contains(databaseFile()))
        << counts.error().description.toStdString();

    // Neither the file nor the store's keys show any of the 25 links that come before the refused
    // one.
    EXPECT_EQ(allRows(databaseFile()), before);
    EXPECT_EQ(store->articleKeys(), keysBefore);
    deliver();
    expectMatchesNaive(*store, "after the failed import");

    // The library still takes writes, the same links among them.
    links.removeAt(25);
    // With the refused link removed, all 50 links count as added and none as skipped. This shows
    // that nothing from the failed attempt was kept.
    EXPECT_EQ(store->importArticles(links).value(), (ImportCounts{50, 0}));
    // 51 is the 50 imported links plus the article saved at the start.
    EXPECT_EQ(store->articleKeys().size(), 51);
}

TEST_F(LibraryTest, EveryArticleIsVisitedInOrderAPageAtATime)
{
    auto store = openStore();
    QList<Article> links;
    // 600 articles spread over seven tags, with every even-numbered one a favorite. Summary and
    // host are set so that the articles compared afterwards are not only placeholders.
    for (int i = 0; i < 600; ++i) {
        Article article =
            imported(QStringLiteral("https://site.example/%1").arg(i), QStringLiteral("Link %1").arg(i),
                     {QStringLiteral("t%1").arg(i % 7)}, i % 2 == 0);
        article.summary = QStringLiteral("Summary %1").arg(i);
        article.host = QStringLiteral("site.example");
        links.append(article);
    }
    ASSERT_TRUE(store->importArticles(links).ok());
    // The deleted article is also removed from the expected list, so the walk must skip it.
    store->deleteArticle(links.at(300).url);
    links.removeAt(300);

    QList<Article> visited;
    ASSERT_TRUE(store->forEachArticle([&](const Article &article) -> Status<> {
        // Returning Done lets the walk continue to the next article.
        visited.append(article);
        return Done{};
    }));
    // The visited articles must match the imported ones in every compared field and in import
    // order.
    EXPECT_EQ(visited, links);

    // The visitor's error ends the walk and is the answer.
    int seen = 0;
    const Status<> stopped = store->forEachArticle([&](const Article &) -> Status<> {
        // The visitor returns an error on its third call.
        return ++seen == 3 ? Status<>(Error{QStringLiteral("disk full")}) : Status<>(Done{});
    });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().description, QStringLiteral("disk full"));
    // Exactly three calls means the walk ended as soon as the visitor failed.
    EXPECT_EQ(seen, 3);
}

} // namespace
} // namespace brevora::test
