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

// A row read while others write holds one whole record a writer saved: the placeholder or the sample article,
// never a mix of the two. The host is not compared: an insert keeps the record's own (empty) host, an update
// sets the parsed one.
bool isAWrittenRecord(const Article &found)
{
    const auto sameBesidesHost = [&found](Article written) {
        written.host = found.host;
        return found == written;
    };
    const QString category = found.url.startsWith(QStringLiteral("https://site3."))
                                 ? QStringLiteral("Health")
                                 : QStringLiteral("Science");
    const QStringList tags =
        category == QStringLiteral("Science") ? QStringList{QStringLiteral("shared")} : QStringList{};
    return sameBesidesHost(Article::placeholder(found.url)) ||
           sameBesidesHost(sampleArticle(found.url, category, tags));
}

// One published state of the groupings: every article sits in the groups its own fields name, and the
// Science articles, the ones tagged "shared", are the same entries in the same order in both groupings.
bool isConsistent(const Groupings &groupings)
{
    for (const auto &[name, articles] : *groupings.byCategory) {
        for (const ArticleEntryRef &entry : articles) {
            if (entry->category != name) {
                return false;
            }
        }
    }
    for (const auto &[host, articles] : *groupings.bySite) {
        for (const ArticleEntryRef &entry : articles) {
            if (entry->site != host) {
                return false;
            }
        }
    }
    const auto shared = groupings.byTag->find(QStringLiteral("shared"));
    const ArticleList tagged = shared == groupings.byTag->end() ? ArticleList{} : shared->second;
    return groupings.byCategory->size() >= 10 &&
           groupings.byCategory->at(QStringLiteral("Science")) == tagged;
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
                if (found && !isAWrittenRecord(*found)) {
                    ++readFailures;
                }
            }
            if (!isConsistent(store->currentGroupings())) {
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

// A library large enough that a full read makes its entries and files them on helper threads, read while
// another thread writes to it: the groupings end equal to a full rebuild.
TEST_F(LibraryTest, ALargeLibraryIsReadWhileAnotherThreadWrites)
{
    constexpr int count = 5000;
    QList<Article> articles;
    for (int number = 0; number < count; ++number) {
        articles.append(sampleArticle(addressOf(number % 7, number), QStringLiteral("Science"),
                                      {QStringLiteral("t%1").arg(number % 11)}));
    }
    ASSERT_TRUE(openStore()->importArticles(articles).ok());
    auto store = openStore();
    std::thread writer([&store] {
        for (int number = 0; number < 20; ++number) {
            const QString url = addressOf(9, number);
            store->saveArticle(url, sampleArticle(url, QStringLiteral("Health")));
        }
    });
    store->refreshGroupings();
    writer.join();
    expectMatchesNaive(*store, "after the read and the writes");
}

} // namespace
} // namespace brevora::test
