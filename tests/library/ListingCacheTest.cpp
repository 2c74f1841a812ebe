#include "LibraryTestSupport.h"

#include "library/ListingFile.h"
#include "library/Taxonomy.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace brevora::test {
namespace {

using Source = ArticleCache::IndexSource;

class ListingCacheTest : public LibraryTest
{
protected:
    QString listingFolder() const { return m_dir.path() + QStringLiteral("/cache"); }
    QString listingFile() const { return ListingFile::pathFor(listingFolder(), databaseFile()); }

    // Opens the store, reads its groupings and checks them against a full rebuild; returns where they came
    // from.
    Source openAndCheck(std::unique_ptr<ArticleCache> &store, const std::string &step)
    {
        store = openStore(listingFolder());
        store->refreshGroupings();
        expectMatchesNaive(*store, step);
        return store->indexSource();
    }

    void fill(int steps, int seed)
    {
        auto store = openStore(listingFolder());
        QRandomGenerator random(seed);
        for (int step = 0; step < steps; ++step) {
            randomWrite(*store, random, step);
        }
    }
};

void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Sessions of random writes, each closing the store (which leaves the listing) and opening a new one on the
// same file: the groupings filed from the listing equal a full rebuild, and so do the writes that follow.
TEST_F(ListingCacheTest, GroupingsFromTheListingEqualAFullRebuild)
{
    QRandomGenerator random(777);
    std::unique_ptr<ArticleCache> store;
    for (int session = 0; session < 6; ++session) {
        const Source source = openAndCheck(store, "session " + std::to_string(session));
        EXPECT_EQ(source, session == 0 ? Source::table : Source::listing) << session;
        for (int step = 0; step < 80 && !HasFatalFailure(); ++step) {
            expectMatchesNaive(*store, randomWrite(*store, random, step));
        }
        if (HasFatalFailure()) {
            return;
        }
        store.reset();
    }
    // One file, named inside the folder.
    EXPECT_EQ(QDir(listingFolder()).entryList(QDir::Files), QStringList{QFileInfo(listingFile()).fileName()});
}

// A library large enough to be filed on two threads, inserted out of address order, with hosts, categories
// and tags shared across many articles and some addresses that name no site: filed from the table, then
// after writes to it, then from the listing, the groupings equal a full rebuild.
TEST_F(ListingCacheTest, ALargeLibraryIsFiledAsAFullRebuildFilesIt)
{
    constexpr int count = 6000;
    QList<Article> articles;
    for (int number = count; number > 0; --number) {
        const QString url =
            number % 997 == 0 ? QStringLiteral("not an address %1").arg(number)
                              : QStringLiteral("https://www.site%1.example/%2").arg(number % 37).arg(number);
        QStringList tags;
        for (int tag = number % 5; tag > 0; --tag) {
            tags.append(QStringLiteral("tag%1").arg((number * tag) % 41));
        }
        Article article = sampleArticle(url, categoryList().at(number % 4), tags);
        article.host = QStringLiteral("www.site%1.example").arg(number % 37);
        articles.append(article);
    }
    {
        auto store = openStore(listingFolder());
        ASSERT_TRUE(store->importArticles(articles).ok());
    }
    QFile::remove(listingFile());
    std::unique_ptr<ArticleCache> store;
    ASSERT_EQ(openAndCheck(store, "from the table"), Source::table);
    QRandomGenerator random(4242);
    for (int step = 0; step < 20; ++step) {
        const Article &article = articles.at(random.bounded(count));
        if (step % 3 == 0) {
            store->deleteArticle(article.url);
        } else {
            store->saveArticle(article.url,
                               sampleArticle(article.url, QStringLiteral("Misc"), {QStringLiteral("tag3")}));
        }
    }
    expectMatchesNaive(*store, "after writes");
    store.reset();
    EXPECT_EQ(openAndCheck(store, "from the listing"), Source::listing);
}

// Whatever happened to the listing since it was written, a start that cannot trust it reads the table, and
// writes a listing the next start uses.
TEST_F(ListingCacheTest, AListingThatDoesNotMatchTheFileIsIgnored)
{
    struct Damage
    {
        const char *name;
        std::function<void()> apply;
    };
    const auto editBytes = [this](const std::function<void(QByteArray &)> &edit) {
        return [this, edit] {
            QByteArray bytes = fileBytes(listingFile());
            ASSERT_GT(bytes.size(), 200);
            edit(bytes);
            overwrite(listingFile(), bytes);
        };
    };
    const std::vector<Damage> damages = {
        {"written by another connection",
         [this] { execute(databaseFile(), {QStringLiteral("UPDATE articles SET category = 'Outside'")}); }},
        {"left from an earlier state",
         [this] {
             const QByteArray earlier = fileBytes(listingFile());
             fill(10, 99);
             overwrite(listingFile(), earlier);
         }},
        {"truncated", editBytes([](QByteArray &bytes) { bytes.truncate(bytes.size() / 2); })},
        {"empty", editBytes([](QByteArray &bytes) { bytes.clear(); })},
        {"one byte changed in the entries",
         editBytes([](QByteArray &bytes) { bytes[bytes.size() - 7] ^= 1; })},
        {"another format version", editBytes([](QByteArray &bytes) { bytes[8] = 9; })},
        {"one byte added", editBytes([](QByteArray &bytes) { bytes.append('x'); })},
        {"of another library",
         [this] {
             QTemporaryDir other;
             const QString otherDocuments = other.path() + QStringLiteral("/Documents");
             QDir().mkpath(otherDocuments);
             {
                 ArticleCache otherStore(otherDocuments, nullptr, listingFolder());
                 QRandomGenerator random(5);
                 for (int step = 0; step < 30; ++step) {
                     randomWrite(otherStore, random, step);
                 }
             }
             const QString otherListing =
                 ListingFile::pathFor(listingFolder(), otherDocuments + QStringLiteral("/db.sqlite3"));
             overwrite(listingFile(), fileBytes(otherListing));
         }},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        QDir(documents()).removeRecursively();
        QDir(listingFolder()).removeRecursively();
        fill(40, 3);
        ASSERT_TRUE(QFileInfo::exists(listingFile()));
        damage.apply();

        std::unique_ptr<ArticleCache> store;
        EXPECT_EQ(openAndCheck(store, damage.name), Source::table);
        store.reset();
        EXPECT_EQ(openAndCheck(store, damage.name), Source::listing);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(ListingCacheTest, TheStoreWorksWhenTheListingCannotBeWritten)
{
    // A plain file where the folder should be: no listing can be made there, not even by an administrator.
    overwrite(listingFolder(), "not a folder");
    for (int session = 0; session < 2; ++session) {
        std::unique_ptr<ArticleCache> store;
        EXPECT_EQ(openAndCheck(store, "session"), Source::table);
        QRandomGenerator random(session);
        for (int step = 0; step < 20; ++step) {
            randomWrite(*store, random, step);
        }
        expectMatchesNaive(*store, "after writes");
    }
    EXPECT_EQ(fileBytes(listingFolder()), QByteArray("not a folder"));
}

// A write-ahead log keeps commits outside the main file, so the file's state cannot be told from it.
TEST_F(ListingCacheTest, AWriteAheadLogLibraryKeepsNoListing)
{
    fill(20, 8);
    QFile::remove(listingFile());
    execute(databaseFile(), {QStringLiteral("PRAGMA journal_mode = WAL")});
    for (int session = 0; session < 2; ++session) {
        std::unique_ptr<ArticleCache> store;
        EXPECT_EQ(openAndCheck(store, "write-ahead log"), Source::table);
    }
    EXPECT_FALSE(QFileInfo::exists(listingFile()));
}

} // namespace
} // namespace brevora::test
