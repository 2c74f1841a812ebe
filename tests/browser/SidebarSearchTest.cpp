/*
 * Checks SidebarSearch and SummaryScan against a real ArticleCache in a temporary folder. Entries
 * are taken from the store's per-site listing and handed to the search, whose summary reading and
 * queries run on worker threads and are awaited through its completed and answerReady signals. An
 * answer is a set of marks, one per entry in the given order, nonzero where the entry is kept.
 * SummaryScan is run directly over an index of stored summaries, with optional candidate slots
 * limiting the scan and a callback that can stop it.
 */
#include "ui/browser/SidebarSearch.h"
#include "library/ArticleCache.h"
#include "ui/browser/SummaryScan.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace brevora;

namespace {

// The search's answer once it is ready; its marks.
SidebarSearch::Marks answer(SidebarSearch &search, const QString &text, bool favouritesOnly)
{
    // Asks again each round because an answer may land between kept() and the spy's creation; the
    // 100 ms wait then times out and the next kept() finds it ready. Gives up after 1000 rounds.
    for (int round = 0; round < 1000; ++round) {
        SidebarSearch::Outcome outcome = search.kept(text, favouritesOnly);
        if (outcome.ready) {
            return outcome.kept;
        }
        QSignalSpy ready(&search, &SidebarSearch::answerReady);
        ready.wait(100);
    }
    // Returning no marks makes the caller see nothing kept.
    ADD_FAILURE() << "no answer to " << text.toStdString();
    return std::nullopt;
}

// The search over a real store, given the store's listed articles the way the sidebar gives them.
TEST(SidebarSearchTest, SummariesOfFewOrManyWrittenArticlesAreReadOffTheGuiThreadAndSearched)
{
    // Up to 64 are read row by row, more with one read of the whole file.
    for (const int articles : {3, 100}) {
        // Three articles are read row by row and 100 in one read of the whole file, so both paths
        // run.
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
        // Deleting number 2 leaves one fewer listed entry, whose summary must not be searched.
        store.deleteArticle(QStringLiteral("https://news.example/2"));
        QCoreApplication::processEvents();
        std::vector<ArticleEntryRef> entries;
        // Flattens the per-site lists into one vector; the search's marks index this same order.
        for (const auto &[site, listed] : store.articlesBySite()) {
            entries.insert(entries.end(), listed.begin(), listed.end());
        }
        ASSERT_EQ(int(entries.size()), articles - 1);

        SidebarSearch search(store);
        QSignalSpy completed(&search, &SidebarSearch::completed);
        search.setEntries(entries);
        EXPECT_FALSE(search.isComplete()) << "the summaries are read on a worker thread";
        // Before reading completes, a query is not yet answered.
        EXPECT_FALSE(search.kept(QStringLiteral("comet 1"), false).ready)
            << "the search runs on a worker thread";
        ASSERT_TRUE(completed.wait(10000)) << articles;
        EXPECT_TRUE(search.isComplete());

        const auto keptTitles = [&](const QString &text, bool favouritesOnly) {
            QStringList titles;
            const SidebarSearch::Marks kept = answer(search, text, favouritesOnly);
            for (size_t slot = 0; kept && slot < entries.size(); ++slot) {
                if ((*kept)[slot] != 0) {
                    titles.append(entries[slot]->title);
                }
            }
            return titles;
        };
        // With 3 articles only Comet 1 contains "comet 1" after 2 is deleted; with 100, Comet 1
        // and Comet 10 to 19 give 11.
        EXPECT_EQ(keptTitles(QStringLiteral("COMET 1"), false).size(), articles == 3 ? 1 : 11) << articles;
        // Only number 1 is a favourite.
        EXPECT_EQ(keptTitles(QStringLiteral("comet 1"), true), QStringList{QStringLiteral("Title 1")});
        EXPECT_EQ(keptTitles(QStringLiteral("title 0"), false), QStringList{QStringLiteral("Title 0")});
        // An empty query gives no marks at all.
        EXPECT_FALSE(search.kept(QString(), false).kept.has_value());
        EXPECT_TRUE(search.isSettled());
    }
}

TEST(SidebarSearchTest, ANewerQueryStopsTheOlderOneAndOnlyItsAnswerIsAnnounced)
{
    QTemporaryDir folder;
    ArticleCache store(folder.path(), nullptr);
    for (int number = 0; number < 200; ++number) {
        const QString url = QStringLiteral("https://news.example/%1").arg(number);
        Article article = Article::placeholder(url);
        article.title = QStringLiteral("Title %1").arg(number);
        article.summary = number % 2 == 0 ? QStringLiteral("even tide") : QStringLiteral("odd wind");
        store.saveArticle(url, article);
    }
    QCoreApplication::processEvents();
    std::vector<ArticleEntryRef> entries;
    for (const auto &[site, listed] : store.articlesBySite()) {
        entries.insert(entries.end(), listed.begin(), listed.end());
    }
    SidebarSearch search(store);
    QSignalSpy completed(&search, &SidebarSearch::completed);
    search.setEntries(entries);
    ASSERT_TRUE(completed.wait(10000));

    QSignalSpy ready(&search, &SidebarSearch::answerReady);
    // Three queries asked back to back; each is still running when the next replaces it.
    for (const QString &typed : {QStringLiteral("t"), QStringLiteral("ti"), QStringLiteral("tid")}) {
        EXPECT_FALSE(search.kept(typed, false).ready) << typed.toStdString();
    }
    ASSERT_TRUE(ready.wait(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 1) << "answers to the queries typed over are not announced";
    const SidebarSearch::Outcome tide = search.kept(QStringLiteral("tid"), false);
    ASSERT_TRUE(tide.ready);
    // Even numbers, half of 200, have "tide" in the summary; every title contains "ti" but none
    // "tid".
    EXPECT_EQ(std::count(tide.kept->begin(), tide.kept->end(), 1), 100);
}

// The position ties an entry to the summary stored for it in the index.
ArticleEntryRef entry(qint64 position, const QString &title)
{
    auto made = std::make_shared<ArticleEntry>();
    made->url = QStringLiteral("https://a.example/%1").arg(position);
    made->title = title;
    made->position = position;
    return made;
}

TEST(SummaryScanTest, TitlesThenSummariesFromTheFileAmongCandidatesAndTheLastSummaryOfARewrittenArticle)
{
    QTemporaryDir folder;
    Result<std::shared_ptr<SummaryFile>> file = SummaryFile::create(folder.path());
    ASSERT_TRUE(file);
    ArticleSearchIndex index(file.value());
    const std::vector<ArticleEntryRef> read{
        entry(1, QStringLiteral("Harbour")), entry(2, QStringLiteral("Bridge")),
        entry(3, QStringLiteral("Tunnel")), entry(4, QStringLiteral("Ferry"))};
    ASSERT_TRUE(index.store(read[0], QStringLiteral("Ships at the QUAY")));
    // This summary runs past 3000 characters, with the run of x at its end.
    ASSERT_TRUE(index.store(read[1], QStringLiteral("A quay of stone, then ") + QString(3000, u'x')));
    ASSERT_TRUE(index.store(read[2], QString()));
    ASSERT_TRUE(index.store(read[3], QStringLiteral("Über den Fluss")));
    // Written again under a new title since its summary was read, and one never read.
    const std::vector<ArticleEntryRef> entries{read[0], read[1], entry(3, QStringLiteral("Quay tunnel")),
                                               entry(4, QStringLiteral("Ferry again")),
                                               entry(5, QStringLiteral("Quayside"))};
    // Runs the scan with a folded query and a stop callback that never stops; null candidates
    // means every slot.
    const auto scan = [&](const char *query, const std::vector<int> *candidates) {
        return SummaryScan::run(index, entries, candidates,
                                ArticleSearchIndex::folded(QString::fromUtf8(query)), [] { return false; });
    };
    struct Case
    {
        const char *query;
        std::optional<std::vector<int>> candidates;
        std::vector<int> found;
    };
    // "quay" finds slots 0 and 1 by summary and 2 and 4 by their new titles; candidates 1 and 4
    // limit it to those. "über" finds the German summary in either case. "bridge" is outside
    // candidates 0 and 2. "ships quay" is not found because the words are not adjacent in that
    // summary.
    const Case cases[] = {
        {"quay", std::nullopt, {0, 1, 2, 4}},
        {"quay", std::vector<int>{1, 4}, {1, 4}},
        {"über", std::nullopt, {3}},
        {"ÜBER DEN", std::nullopt, {3}},
        {"xxxxxxxx", std::nullopt, {1}},
        {"ferry", std::nullopt, {3}},
        {"bridge", std::vector<int>{0, 2}, {}},
        {"ships quay", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scan(c.query, c.candidates ? &*c.candidates : nullptr), c.found) << c.query;
    }
    // Asked to stop, it gives no answer.
    EXPECT_FALSE(SummaryScan::run(index, entries, nullptr, "quay", [] { return true; }));
}

} // namespace
