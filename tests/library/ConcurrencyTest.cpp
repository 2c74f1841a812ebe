#include "LibraryTestSupport.h"
#include "NaiveGroupings.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

namespace brevora::test {
namespace {

QString addressOf(int writer, int number)
{
    return QStringLiteral("https://site%1.example/%2").arg(writer).arg(number);
}

// Pipelines, a drop handler and the main thread use the store at once: every write lands, reads never see a
// torn state, and the groupings end equal to a full rebuild.
TEST_F(LibraryTest, WritersAndReadersOnSeveralThreads)
{
    // With a listing kept, whose writer thread reads the store as well.
    auto store = openStore(m_dir.path() + QStringLiteral("/cache"));
    constexpr int writers = 3;
    constexpr int perWriter = 30;
    std::atomic<bool> writing = true;
    std::atomic<int> readFailures = 0;

    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([&store, writer] {
            for (int number = 0; number < perWriter; ++number) {
                const QString url = addressOf(writer, number);
                store->saveArticle(url, Article::placeholder(url));
                store->saveArticle(url,
                                   sampleArticle(url, QStringLiteral("Science"), {QStringLiteral("shared")}));
                if (number % 3 == 0) {
                    store->deleteArticle(url);
                }
            }
        });
    }
    std::thread reader([&] {
        while (writing) {
            for (const QString &url : store->articleKeys()) {
                const std::optional<Article> found = store->findArticle(url);
                if (found && found->url != url) {
                    ++readFailures;
                }
            }
            const Groupings groupings = store->currentGroupings();
            if (groupings.byCategory->size() < 10) {
                ++readFailures;
            }
        }
    });
    for (int number = 0; number < perWriter; ++number) {
        const QString url = addressOf(writers, number);
        store->saveArticle(url, sampleArticle(url, QStringLiteral("Health")));
        QCoreApplication::processEvents();
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    writing = false;
    reader.join();
    deliver();

    EXPECT_EQ(readFailures, 0);
    for (int writer = 0; writer <= writers; ++writer) {
        for (int number = 0; number < perWriter; ++number) {
            const bool deleted = writer < writers && number % 3 == 0;
            EXPECT_EQ(store->findArticle(addressOf(writer, number)).has_value(), !deleted)
                << addressOf(writer, number).toStdString();
        }
    }
    const NaiveGroupings expected = naiveGroupings(*store);
    EXPECT_EQ(listing(store->articlesBySite()), expected.bySite);
    EXPECT_EQ(listing(store->articlesByCategory()), expected.byCategory);
    EXPECT_EQ(listing(store->articlesByTag()), expected.byTag);

    // The listing left behind files the same groupings.
    store.reset();
    store = openStore(m_dir.path() + QStringLiteral("/cache"));
    store->refreshGroupings();
    EXPECT_EQ(store->indexSource(), ArticleCache::IndexSource::listing);
    expectMatchesNaive(*store, "from the listing");
}

} // namespace
} // namespace brevora::test
