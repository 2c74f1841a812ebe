#include "ui/browser/SidebarSearch.h"
#include "library/ArticleCache.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

// The search over a real store, given the store's listed articles the way the sidebar gives them.
TEST(SidebarSearchTest, SummariesOfFewOrManyWrittenArticlesAreReadOffTheGuiThreadAndSearched)
{
    // Up to 64 are read row by row, more with one read of the whole file.
    for (const int articles : {3, 100}) {
        QTemporaryDir folder;
        ArticleCache store(folder.path(), nullptr);
        for (int number = 0; number < articles; ++number) {
            const QString url = QStringLiteral("https://news.example/%1").arg(number);
            Article article = Article::placeholder(url);
            article.title = QStringLiteral("Title %1").arg(number);
            article.summary = QStringLiteral("About **Comet %1**").arg(number);
            article.isFavorite = number == 1;
            store.saveArticle(url, article);
        }
        store.deleteArticle(QStringLiteral("https://news.example/2"));
        QCoreApplication::processEvents();
        std::vector<ArticleEntryRef> entries;
        for (const auto &[site, listed] : store.articlesBySite()) {
            entries.insert(entries.end(), listed.begin(), listed.end());
        }
        ASSERT_EQ(int(entries.size()), articles - 1);

        SidebarSearch search(store);
        QSignalSpy completed(&search, &SidebarSearch::completed);
        search.setEntries(entries);
        EXPECT_FALSE(search.isComplete()) << "the summaries are read on a worker thread";
        // Until then the titles alone are searched.
        EXPECT_EQ(search.kept(QStringLiteral("comet 1"), false), std::vector<uint8_t>(entries.size(), 0));
        ASSERT_TRUE(completed.wait(10000)) << articles;
        EXPECT_TRUE(search.isComplete());

        const auto keptTitles = [&](const QString &text, bool favouritesOnly) {
            QStringList titles;
            const std::optional<std::vector<uint8_t>> kept = search.kept(text, favouritesOnly);
            for (size_t slot = 0; kept && slot < entries.size(); ++slot) {
                if ((*kept)[slot] != 0) {
                    titles.append(entries[slot]->title);
                }
            }
            return titles;
        };
        EXPECT_EQ(keptTitles(QStringLiteral("COMET 1"), false).size(), articles == 3 ? 1 : 11) << articles;
        EXPECT_EQ(keptTitles(QStringLiteral("comet 1"), true), QStringList{QStringLiteral("Title 1")});
        EXPECT_EQ(keptTitles(QStringLiteral("title 0"), false), QStringList{QStringLiteral("Title 0")});
        EXPECT_FALSE(search.kept(QString(), false).has_value());
    }
}

} // namespace
