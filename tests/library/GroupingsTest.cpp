#include "LibraryTestSupport.h"
#include "NaiveGroupings.h"

#include "library/GroupRecords.h"
#include "library/Taxonomy.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace brevora::test {
namespace {

QStringList names(const ArticleGrouping &grouping)
{
    QStringList result;
    for (const auto &[name, articles] : grouping) {
        result.append(name);
    }
    return result;
}

QStringList urls(const ArticleGrouping &grouping, const QString &name)
{
    QStringList result;
    for (const ArticleEntryRef &entry : grouping.at(name)) {
        result.append(entry->url);
    }
    return result;
}

TEST_F(LibraryTest, GroupingsStartEmptyAndAnEmptyLibraryHasTheTenCategories)
{
    auto store = openStore();
    EXPECT_TRUE(store->articlesByCategory().empty());
    QSignalSpy categories(store.get(), &ArticleCache::articlesByCategoryChanged);
    store->refreshSites();
    store->refreshCategories();
    store->refreshTags();
    EXPECT_TRUE(store->articlesByCategory().empty()); // delivered later, on the main thread
    deliver();
    EXPECT_EQ(categories.count(), 1);
    EXPECT_EQ(names(store->articlesByCategory()), categoryList());
    EXPECT_TRUE(store->articlesBySite().empty());
    EXPECT_TRUE(store->articlesByTag().empty());
}

TEST_F(LibraryTest, GroupingsFileArticlesInInsertionOrder)
{
    auto store = openStore();
    const QString a = QStringLiteral("https://www.example.com/a");
    const QString b = QStringLiteral("https://example.com/b");
    const QString c = QStringLiteral("https://www.example.com/c");
    store->saveArticle(
        a, sampleArticle(a, QStringLiteral("Technology"), {QStringLiteral("x"), QStringLiteral("y")}));
    store->saveArticle(
        b, sampleArticle(b, QStringLiteral("Tecnology"), {QStringLiteral("y"), QStringLiteral("y")}));
    store->saveArticle(c, sampleArticle(c, QStringLiteral("Technology"), {QStringLiteral("z")}));
    deliver();

    EXPECT_EQ(names(store->articlesBySite()),
              QStringList({QStringLiteral("www.example.com"), QStringLiteral("example.com")}));
    EXPECT_EQ(urls(store->articlesBySite(), QStringLiteral("www.example.com")), QStringList({a, c}));
    QStringList categories = categoryList();
    categories.append(QStringLiteral("Tecnology"));
    EXPECT_EQ(names(store->articlesByCategory()), categories);
    EXPECT_EQ(urls(store->articlesByCategory(), QStringLiteral("Technology")), QStringList({a, c}));
    EXPECT_EQ(names(store->articlesByTag()),
              QStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(urls(store->articlesByTag(), QStringLiteral("y")), QStringList({a, b, b}));

    // Re-filing the first article moves the groups it led behind the others.
    store->saveArticle(a, sampleArticle(a, QStringLiteral("Sports"), {QStringLiteral("z")}));
    store->deleteArticle(b);
    deliver();
    EXPECT_EQ(urls(store->articlesByCategory(), QStringLiteral("Technology")), QStringList{c});
    EXPECT_EQ(store->articlesByCategory().count(QStringLiteral("Tecnology")), 0u);
    EXPECT_EQ(names(store->articlesBySite()), QStringList({QStringLiteral("www.example.com")}));
    EXPECT_EQ(names(store->articlesByTag()), QStringList({QStringLiteral("z")}));
    EXPECT_EQ(urls(store->articlesByTag(), QStringLiteral("z")), QStringList({a, c}));

    // Deleting the only article of a category keeps the category with an empty list.
    store->deleteArticle(a);
    store->deleteArticle(c);
    deliver();
    EXPECT_EQ(names(store->articlesByCategory()), categoryList());
    EXPECT_TRUE(store->articlesByCategory().at(QStringLiteral("Technology")).isEmpty());
    expectMatchesNaive(*store, "after deletes");
}

TEST_F(LibraryTest, GroupRecordsFollowTheGroupingWithFreshIds)
{
    auto store = openStore();
    const QString a = QStringLiteral("https://example.com/a");
    store->saveArticle(a, sampleArticle(a, QStringLiteral("Science")));
    deliver();
    const QList<Site> first = groupRecords<Site>(store->articlesBySite());
    const QList<Site> second = groupRecords<Site>(store->articlesBySite());
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().host, QStringLiteral("example.com"));
    EXPECT_EQ(first.first().articles.first()->url, a);
    EXPECT_NE(first.first().id, second.first().id);
    const QList<Category> categories = groupRecords<Category>(store->articlesByCategory());
    EXPECT_EQ(categories.size(), 10);
    EXPECT_EQ(categories.first().category, QStringLiteral("Science"));
}

TEST_F(LibraryTest, WritesOutsideTheStoreAreSeenByTheNextWrite)
{
    auto store = openStore();
    const QString a = QStringLiteral("https://example.com/a");
    const QString b = QStringLiteral("https://example.org/b");
    store->saveArticle(a, sampleArticle(a, QStringLiteral("Science")));
    execute(databaseFile(), {QStringLiteral("UPDATE articles SET category = 'Health'")});
    store->saveArticle(b, sampleArticle(b, QStringLiteral("Science")));
    expectMatchesNaive(*store, "after an outside write");
}

// Random saves, re-saves, updates and deletes over a small set of addresses, hosts, categories and tags;
// after every step the store's groupings equal a full rebuild.
TEST_F(LibraryTest, GroupingsEqualAFullRebuildAfterEveryWrite)
{
    auto store = openStore();
    QRandomGenerator random(20240601);
    for (int step = 0; step < 600; ++step) {
        expectMatchesNaive(*store, randomWrite(*store, random, step));
        if (HasFatalFailure()) {
            return;
        }
    }
    deliver();
    EXPECT_EQ(listing(store->articlesByTag()), listing(*store->currentGroupings().byTag));
}

// Articles with dozens of tags, many shared and some repeated: the groups an article leads are re-ranked
// from the next article's tags when it goes.
TEST_F(LibraryTest, GroupingsOfArticlesWithManyTagsEqualAFullRebuildAfterEveryWrite)
{
    auto store = openStore();
    QRandomGenerator random(20240602);
    for (int step = 0; step < 300; ++step) {
        expectMatchesNaive(*store, randomWrite(*store, random, step, 60, 48));
        if (HasFatalFailure()) {
            return;
        }
    }
}

// The tag groups in order, each with its articles' addresses.
QList<QPair<QString, QStringList>> tagGroups(ArticleCache &store)
{
    QList<QPair<QString, QStringList>> groups;
    const Groupings groupings = store.currentGroupings();
    for (const auto &[tag, articles] : *groupings.byTag) {
        QStringList addresses;
        for (const ArticleEntryRef &entry : articles) {
            addresses.append(entry->url);
        }
        groups.append({tag, addresses});
    }
    return groups;
}

// A model answer with a huge tag list is filed without comparing every tag with every other one: saving,
// re-saving in another order, sharing the tags with an earlier article and deleting both stay quick (filing
// that compares them all takes minutes here), and the groups follow the first article that names them.
TEST_F(LibraryTest, AnArticleWithAHugeTagListIsFiledQuickly)
{
    constexpr int tagCount = 50'000;
    auto store = openStore();
    const QString a = QStringLiteral("https://a.example/1");
    const QString b = QStringLiteral("https://b.example/2");
    QStringList tags;
    for (int tag = 0; tag < tagCount; ++tag) {
        tags.append(QStringLiteral("tag %1").arg(tag));
    }
    const QStringList reversed(tags.crbegin(), tags.crend());
    const auto expectGroups = [&](const QStringList &order, const QStringList &addresses) {
        QList<QPair<QString, QStringList>> expected;
        for (const QString &tag : order) {
            expected.append({tag, addresses});
        }
        EXPECT_TRUE(tagGroups(*store) == expected);
    };
    QElapsedTimer timer;
    timer.start();
    store->saveArticle(b, sampleArticle(b, QStringLiteral("Science"), {QStringLiteral("tag 7")}));
    store->saveArticle(a, sampleArticle(a, QStringLiteral("Science"), tags));
    store->saveArticle(a, sampleArticle(a, QStringLiteral("Science"), reversed));
    store->saveArticle(b, sampleArticle(b, QStringLiteral("Science"), tags + reversed));
    qint64 elapsed = timer.elapsed();
    expectGroups(tags, {b, b, a}); // b came first, each tag twice
    timer.restart();
    store->deleteArticle(b);
    elapsed += timer.elapsed();
    expectGroups(reversed, {a}); // a leads every group now, in its own order
    timer.restart();
    store->deleteArticle(a);
    elapsed += timer.elapsed();
    EXPECT_TRUE(store->currentGroupings().byTag->empty());
    EXPECT_LT(elapsed, 20'000) << "ms";
}

} // namespace
} // namespace brevora::test
