/*
 * Drives the sidebar model through the shared fixture: each test adds articles with add(), then
 * reads the model back as text lines where headings stand flush, groups are indented two spaces
 * and articles four. The expectations encode a group line as its name and shown article count,
 * with a trailing plus when open and a hash when closed over the selected article, and a selected
 * article line ends in a star. Keys, searches, selections, deletions, undo and drops go through
 * the model's own entry points. Work the model hands to worker threads is awaited with
 * waitForBackgroundWork() or a timed poll before lines are checked. The last test calls the line
 * helpers directly with a fixed locale, zone and day.
 */
#include "SidebarFixture.h"

#include "ui/browser/ArticleDrop.h"
#include "ui/browser/ArticleLine.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using brevora::test::SidebarFixture;
using namespace brevora;

namespace {

// Gives each number its own article address on one shared host, so every article lands in the same
// site group and a test can refer back to an article by its number alone.
QString url(int number)
{
    return QStringLiteral("https://news.example/%1").arg(number);
}

// Empty subclass that only gives the fixture the suite name used by every TEST_F in this file.
class Sidebar : public SidebarFixture
{
};

TEST_F(Sidebar, ShowsNonEmptyGroupsAndTagsWithTwoArticlesMostUsedFirst)
{
    // Technology gets articles 1 and 3, Science article 2, the misspelled category article 4, and
    // article 5 none. Tag "solo" is on article 1 alone, so it stays hidden until a sixth article
    // carries it too.
    add(url(1), QStringLiteral("One"), QStringLiteral("Technology"),
        {QStringLiteral("b"), QStringLiteral("solo")});
    add(url(2), QStringLiteral("Two"), QStringLiteral("Science"), {QStringLiteral("b"), QStringLiteral("a")});
    add(url(3), QStringLiteral("Three"), QStringLiteral("Technology"),
        {QStringLiteral("a"), QStringLiteral("c")});
    add(url(4), QStringLiteral("Four"), QStringLiteral("Sciense"),
        {QStringLiteral("c"), QStringLiteral("z")});
    add(url(5), QStringLiteral("Five"), QString(), {QStringLiteral("z"), QStringLiteral("c")});

    // The eight empty categories stay hidden; a misspelled one comes after the list; no category, no group.
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")),
              (QStringList{QStringLiteral("Science 1"), QStringLiteral("Technology 2"),
                           QStringLiteral("Sciense 1")}));
    // All five articles share one host, so the single site group counts 5.
    EXPECT_EQ(groupsOf(QStringLiteral("Sites")), QStringList{QStringLiteral("news.example 5")});
    // "c" has three, then "a", "b", "z" with two each by name; "solo" has one.
    EXPECT_EQ(groupsOf(QStringLiteral("Tags")), (QStringList{QStringLiteral("c 3"), QStringLiteral("a 2"),
                                                             QStringLiteral("b 2"), QStringLiteral("z 2")}));
    // The category heading is the very first line of the list, ahead of sites and tags.
    EXPECT_EQ(lines().first(), QStringLiteral("Categories"));

    // A second article makes a tag appear.
    add(url(6), QStringLiteral("Six"), QStringLiteral("Science"), {QStringLiteral("solo")});
    // With article 6 the tag reaches two articles and is listed.
    EXPECT_TRUE(groupsOf(QStringLiteral("Tags")).contains(QStringLiteral("solo 2")));
}

TEST_F(Sidebar, KeyboardStepsOverGroupsAndArticlesOpensClosesSelectsAndDeletes)
{
    // Three untagged articles: two in Science and one in Business, so the Tags heading has no
    // groups under it.
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {});
    add(url(2), QStringLiteral("Beta"), QStringLiteral("Science"), {});
    add(url(3), QStringLiteral("Gamma"), QStringLiteral("Business"), {});
    // Keys go through lineAfterKey(), which takes the current row and returns the row to move to,
    // acting on the line as a side effect.
    SidebarModel &model = sidebar();
    // Reads a line with its indentation stripped; value() gives an empty string past the end, so a
    // row that no longer exists compares unequal instead of failing.
    const auto lineAt = [&](int row) { return lines().value(row).trimmed(); };
    // The Science group must exist before it is opened; its row anchors every later row computed
    // in this test.
    const int science = rowOf(QStringLiteral("  Science 2"));
    ASSERT_GE(science, 0);
    // Opening Science puts Alpha and Beta directly under it, which the row arithmetic on alpha
    // below relies on.
    toggle(QStringLiteral("  Science 2"));

    // Down from no line to the last one visits every group and article once, never a heading, and stays
    // there; Up from the first line stays.
    QStringList expected;
    // The expected walk is every indented line, groups and articles alike, in display order; the
    // flush headings are left out.
    for (const QString &line : lines()) {
        if (line.startsWith(u' ')) {
            expected.append(line.trimmed());
        }
    }
    QStringList visited;
    // The loop starts from row -1 and stops when Down returns the row it was given, which marks
    // the bottom. Here that walk should be Science, Alpha, Beta, Business, then the one site
    // group.
    for (int row = -1, next = model.lineAfterKey(row, Qt::Key_Down); next != row;
         next = model.lineAfterKey(row, Qt::Key_Down)) {
        row = next;
        visited.append(lineAt(row));
    }
    EXPECT_EQ(visited, expected);
    // A step of one from -1 lands on the first group line; Up from there returns it unchanged.
    const int first = model.lineAfterStep(-1, 1);
    EXPECT_EQ(model.lineAfterKey(first, Qt::Key_Up), first);
    // A row past the end is returned as it is rather than clamped.
    EXPECT_EQ(model.lineAfterStep(99, 1), 99);

    // Left from an article goes to its group, Left there collapses it, Right expands it and Right again goes
    // to its first article.
    const int alpha = science + 1;
    ASSERT_EQ(lineAt(alpha), u"Alpha");
    // Left from Beta, the second article, climbs to its group row.
    EXPECT_EQ(model.lineAfterKey(alpha + 1, Qt::Key_Left), science);
    // Left on an open group keeps the row but closes the group, so the line loses its plus and
    // Alpha's old row holds some other line.
    EXPECT_EQ(model.lineAfterKey(science, Qt::Key_Left), science);
    EXPECT_EQ(lineAt(science), u"Science 2");
    EXPECT_NE(lineAt(alpha), u"Alpha");
    // Right on a closed group opens it in place without moving.
    EXPECT_EQ(model.lineAfterKey(science, Qt::Key_Right), science);
    EXPECT_EQ(lineAt(science), u"Science 2+");
    // Right on an open group moves to its first article, and Right on an article does nothing.
    EXPECT_EQ(model.lineAfterKey(science, Qt::Key_Right), alpha);
    EXPECT_EQ(model.lineAfterKey(alpha, Qt::Key_Right), alpha);

    // Enter selects an article and toggles a group; Delete removes an article and leaves a group alone.
    EXPECT_EQ(model.lineAfterKey(alpha, Qt::Key_Return), alpha);
    EXPECT_EQ(lineAt(alpha), u"Alpha *");
    // Delete on a group row removes nothing; Enter then closes Science, which now shows the hash
    // because it hides the selected Alpha.
    model.lineAfterKey(science, Qt::Key_Delete);
    model.lineAfterKey(science, Qt::Key_Enter);
    EXPECT_EQ(lineAt(science), u"Science 2#");
    // Return reopens Science so the row below Alpha is Beta again when Delete is pressed there.
    model.lineAfterKey(science, Qt::Key_Return);
    model.lineAfterKey(alpha + 1, Qt::Key_Delete);
    // The store write for the deletion runs on a worker thread; afterwards the list is polled for
    // up to five seconds until Science counts one and still sits at the same row.
    model.waitForBackgroundWork();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(QStringLiteral("  Science 1+")) == science; }, 5000))
        << lines().join(u'\n').toStdString();
    // Alpha must keep its star even though the deleted Beta was just below it.
    EXPECT_EQ(lineAt(alpha), u"Alpha *") << "deleting another article leaves the open one selected";

    // Other keys are the list's own (typing, Tab, Escape).
    for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_Space)}) {
        EXPECT_FALSE(SidebarModel::handlesKey(key)) << key;
        EXPECT_EQ(model.lineAfterKey(alpha, key), alpha);
    }
}

// Only the second article matches "ocean" through its summary, and it carries both tags, which
// makes the tag counts under the search differ from the whole counts.
TEST_F(Sidebar, SearchFindsTitleOrSummaryInAnyCaseAndTagOrderKeepsTheWholeCounts)
{
    add(url(1), QStringLiteral("Ocean Currents"), QStringLiteral("Science"),
        {QStringLiteral("big"), QStringLiteral("small")});
    add(url(2), QStringLiteral("Budget"), QStringLiteral("Business"),
        {QStringLiteral("big"), QStringLiteral("small")}, QStringLiteral("The **OCEAN** economy grows."));
    add(url(3), QStringLiteral("Elections"), QStringLiteral("Politics"), {QStringLiteral("big")});
    // A title with accented letters: the "ocean" queries leave Science at one, so it is not found
    // by them, while the upper-case query with the same accent finds it.
    add(url(4), QStringLiteral("Océan Ätlantique"), QStringLiteral("Science"), {QStringLiteral("big")});
    // Summary matches need the summaries read in first.
    ASSERT_TRUE(readSummaries());

    // The three spellings differ only in case and must give identical groups.
    for (const QString &query : {QStringLiteral("ocean"), QStringLiteral("OCEAN"), QStringLiteral("oCeAn")}) {
        sidebar().setSearchText(query);
        EXPECT_EQ(groupsOf(QStringLiteral("Categories")),
                  (QStringList{QStringLiteral("Science 1+"), QStringLiteral("Business 1+")}))
            << query.toStdString();
        // "small" now shows two articles, "big" two as well, but "big" had four: it stays first. Groups
        // with matches are open while the search runs.
        EXPECT_EQ(groupsOf(QStringLiteral("Tags")),
                  (QStringList{QStringLiteral("big 2+"), QStringLiteral("small 2+")}));
    }
    // The query is upper case with an accented capital and matches the accented title.
    sidebar().setSearchText(QStringLiteral("ÄTLANTIQUE"));
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Science 1+")});
    // A query matching nothing leaves only the three headings, since groups with no shown articles
    // are hidden.
    sidebar().setSearchText(QStringLiteral("nothing like this"));
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("Categories"), QStringLiteral("Sites"), QStringLiteral("Tags")}));
    // Clearing the search brings every article back, all four under the one site.
    sidebar().setSearchText(QString());
    EXPECT_EQ(groupsOf(QStringLiteral("Sites")), QStringList{QStringLiteral("news.example 4")});
}

TEST_F(Sidebar, TypingNarrowsToTheSameResultAsAFreshSearch)
{
    // Enough articles that their summaries are read on a worker thread.
    const QStringList words{QStringLiteral("river"), QStringLiteral("rivet"), QStringLiteral("riverbank"),
                            QStringLiteral("driver"), QStringLiteral("rover")};
    // Summary words cycle through five, so each word belongs to 30 articles, and every third
    // number is marked a favourite.
    for (int number = 0; number < 150; ++number) {
        add(url(number), QStringLiteral("Title %1").arg(number), QStringLiteral("Science"), {},
            QStringLiteral("About the ") + words.at(number % words.size()), number % 3 == 0);
    }
    SidebarModel &model = sidebar();
    ASSERT_TRUE(readSummaries());
    // Reads the single category line, whose count changes with each query.
    const auto count = [&] { return groupsOf(QStringLiteral("Categories")).value(0); };
    QStringList typed;
    for (const QString &query :
         {QStringLiteral("r"), QStringLiteral("ri"), QStringLiteral("riv"), QStringLiteral("rive"),
          QStringLiteral("river"), QStringLiteral("rive"), QStringLiteral("rivet")}) {
        // Each query narrows or widens from the previous one.
        model.setSearchText(query);
        typed.append(count());
    }
    // "r" is in all five words, giving 150; "ri", "riv" and "rive" miss only rover, giving 120;
    // "river" is in river, riverbank and driver, giving 90; going back to "rive" widens again to
    // 120; "rivet" alone gives 30. No title contains these letters.
    EXPECT_EQ(typed, (QStringList{QStringLiteral("Science 150+"), QStringLiteral("Science 120+"),
                                  QStringLiteral("Science 120+"), QStringLiteral("Science 120+"),
                                  QStringLiteral("Science 90+"), QStringLiteral("Science 120+"),
                                  QStringLiteral("Science 30+")}));

    // With favourites only, the search narrows further.
    m_appData.setSelectedFilter(AppData::starFilter);
    // Favourites are the 50 numbers divisible by three; three words in five contain "river", so 30
    // remain.
    model.setSearchText(QStringLiteral("river"));
    EXPECT_EQ(count(), QStringLiteral("Science 30+"));

    // A summary written later is found as soon as it is read, without a reload.
    add(url(200), QStringLiteral("Late"), QStringLiteral("Science"), {}, QStringLiteral("A quasar"), true);
    // The late article is a favourite, so it still counts under the favourites filter once its
    // summary is read.
    ASSERT_TRUE(readSummaries());
    model.setSearchText(QStringLiteral("quasar"));
    EXPECT_EQ(count(), QStringLiteral("Science 1+"));
}

TEST_F(Sidebar, AnArticleFoundByItsSummaryStaysListedWhileItsSummaryIsReadAgain)
{
    // Alpha can be found only through its summary; neither title contains "tidal".
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {}, QStringLiteral("Tidal energy"));
    add(url(2), QStringLiteral("Beta"), QStringLiteral("Science"), {}, QStringLiteral("Solar energy"));
    ASSERT_TRUE(readSummaries());
    // Opening Science lets Alpha's line show under it.
    toggle(QStringLiteral("  Science 2"));
    sidebar().setSearchText(QStringLiteral("tidal"));
    const QStringList found{QStringLiteral("Categories"), QStringLiteral("  Science 1+"),
                            QStringLiteral("    Alpha")};
    // Beta drops out, leaving Science with one article and Alpha under it.
    ASSERT_EQ(lines().mid(0, 3), found);

    // Writing the mark lists the article anew, and its summary is read again on a worker thread.
    QSignalSpy removed(&sidebar(), &QAbstractItemModel::rowsRemoved);
    // Counts row removals while the article is rewritten as a favourite, which lists it anew and
    // has its summary read again: Alpha must never leave the list, even briefly, and the first
    // three lines must be as before.
    ASSERT_TRUE(m_store->setFavorite(url(1), true));
    ASSERT_TRUE(readSummaries());
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(lines().mid(0, 3), found);
}

TEST_F(Sidebar, FavouritesOnlyWithoutFavouritesHidesEveryGroup)
{
    // One is not a favourite; Two, written with the mark, is.
    add(url(1), QStringLiteral("One"), QStringLiteral("Science"), {QStringLiteral("a"), QStringLiteral("b")});
    add(url(2), QStringLiteral("Two"), QStringLiteral("Science"), {QStringLiteral("a")}, {}, true);
    m_appData.setSelectedFilter(AppData::starFilter);
    // Under the favourites filter only Two counts in Science.
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Science 1")});
    // Tag "a" shows one, its favourite article, while "b" is on One alone and is hidden.
    EXPECT_EQ(groupsOf(QStringLiteral("Tags")), QStringList{QStringLiteral("a 1")});

    // Writing the same address again without the mark leaves no favourite, so every group is
    // hidden and only the headings remain.
    add(url(2), QStringLiteral("Two"), QStringLiteral("Science"), {QStringLiteral("a")}, {}, false);
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("Categories"), QStringLiteral("Sites"), QStringLiteral("Tags")}));
    // Back to all articles, Science counts both again.
    m_appData.setSelectedFilter(AppData::allFilter);
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Science 2")});
}

TEST_F(Sidebar, ExpansionIsKeptPerNameAcrossSearchesAndDeliveries)
{
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"),
        {QStringLiteral("t"), QStringLiteral("t2")});
    // An empty title; the end of the test checks that its line shows the address instead.
    add(url(2), QStringLiteral(""), QStringLiteral("Business"), {QStringLiteral("t"), QStringLiteral("t2")});
    // Only Science is opened before the search.
    toggle(QStringLiteral("  Science 1"));
    EXPECT_EQ(lines().mid(0, 4), (QStringList{QStringLiteral("Categories"), QStringLiteral("  Science 1+"),
                                              QStringLiteral("    Alpha"), QStringLiteral("  Business 1")}));

    // Science disappears under a search and comes back expanded; Business stays collapsed.
    sidebar().setSearchText(QStringLiteral("news.example/2"));
    // No category has a match under this query, so both groups leave the list.
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{});
    // Cleared, Science returns open and Business closed, as they were before.
    sidebar().setSearchText(QString());
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")),
              (QStringList{QStringLiteral("Science 1+"), QStringLiteral("Business 1")}));

    // A rebuild of the groupings keeps it; the same name in another family is its own group.
    add(url(3), QStringLiteral("Beta"), QStringLiteral("Science"), {});
    // Adding Beta rebuilds the groupings; Science stays open and lists both articles.
    EXPECT_EQ(lines().mid(0, 5), (QStringList{QStringLiteral("Categories"), QStringLiteral("  Science 2+"),
                                              QStringLiteral("    Alpha"), QStringLiteral("    Beta"),
                                              QStringLiteral("  Business 1")}));
    // Both tags carry both articles, so each counts two.
    EXPECT_EQ(groupsOf(QStringLiteral("Tags")), (QStringList{QStringLiteral("t 2"), QStringLiteral("t2 2")}));

    // An article without a title shows its address.
    toggle(QStringLiteral("  Business 1"));
    // Business is opened so the untitled article's line, the bare address, becomes visible.
    EXPECT_TRUE(lines().contains(QStringLiteral("    ") + url(2)));
}

TEST_F(Sidebar, SelectionFollowsTheAddressAndShadesCollapsedGroups)
{
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {});
    add(url(2), QStringLiteral("Beta"), QStringLiteral("Business"), {});
    toggle(QStringLiteral("  Science 1"));
    // selectArticle() takes a row, and the chosen article's address becomes the app-wide
    // selection.
    sidebar().selectArticle(rowOf(QStringLiteral("    Alpha")));
    ASSERT_EQ(m_appData.selectedArticleUrl(), url(1));
    // The article is selected as the library lists it, filing included.
    EXPECT_EQ(m_appData.selection()->articleValue()->category, QStringLiteral("Science"));
    // Science stays open with Alpha listed under it, and Business shows no mark.
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")),
              (QStringList{QStringLiteral("Science 1+"), QStringLiteral("Business 1")}));
    EXPECT_TRUE(lines().contains(QStringLiteral("    Alpha *")));
    // Collapsed groups holding it are shaded: its site.
    EXPECT_EQ(groupsOf(QStringLiteral("Sites")), QStringList{QStringLiteral("news.example 2#")});
    // Closing Science turns its plus into the hash; reopening it brings the article line back.
    toggle(QStringLiteral("  Science 1+"));
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")),
              (QStringList{QStringLiteral("Science 1#"), QStringLiteral("Business 1")}));
    toggle(QStringLiteral("  Science 1#"));

    // The pipeline writes the title: the line is still the selected one.
    add(url(1), QStringLiteral("Alpha, retitled"), QStringLiteral("Science"), {}, QStringLiteral("sum"));
    // Writing the same address with a new title and summary keeps the star on the rewritten line.
    EXPECT_TRUE(lines().contains(QStringLiteral("    Alpha, retitled *")));

    // A tap on another line moves the highlight.
    toggle(QStringLiteral("  Business 1"));
    // Business is opened so Beta has a row to tap, and the tap moves the star from Alpha to Beta.
    sidebar().selectArticle(rowOf(QStringLiteral("    Beta")));
    EXPECT_TRUE(lines().contains(QStringLiteral("    Beta *")));
    EXPECT_TRUE(lines().contains(QStringLiteral("    Alpha, retitled")));
}

TEST_F(Sidebar, DeleteKeepsAnotherOpenArticleAndClearsOnlyItsOwnSelection)
{
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {});
    add(url(2), QStringLiteral("Beta"), QStringLiteral("Business"), {});
    add(url(3), QStringLiteral("Gamma"), QStringLiteral("Business"), {});
    // Both category groups are opened so both articles have rows.
    toggle(QStringLiteral("  Science 1"));
    toggle(QStringLiteral("  Business 2"));
    sidebar().selectArticle(rowOf(QStringLiteral("    Beta")));
    ASSERT_EQ(m_appData.selectedArticleUrl(), url(2));

    // Another article than the open one: the open one stays; the store's write follows on a worker thread.
    sidebar().deleteArticle(url(1));
    // Deleting an article other than the open one keeps the selection and still offers an undo.
    EXPECT_EQ(m_appData.selectedArticleUrl(), url(2));
    EXPECT_TRUE(sidebar().deletion()->offered());
    // The store's removal happens on a worker thread, so it is awaited before the store is
    // checked.
    sidebar().waitForBackgroundWork();
    EXPECT_FALSE(m_store->findArticle(url(1)).has_value());
    // Its group was the only one it was in: gone.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return groupsOf(QStringLiteral("Categories")) == QStringList{QStringLiteral("Business 2+")}; },
        5000))
        << lines().join(u'\n').toStdString();

    // The open one: the selection goes at once.
    sidebar().deleteArticle(url(2));
    // Deleting the open article clears the selection before its write finishes, and the offer now
    // names this address.
    EXPECT_FALSE(m_appData.selection().has_value());
    EXPECT_EQ(sidebar().deletion()->offeredUrl(), url(2)) << "the last deletion is the one offered";
}

TEST_F(Sidebar, UndoBringsTheDeletedRowBackAndReopensItWhenItWasOpen)
{
    // Alpha is a favourite with tag x, so the restore can be checked to bring both back.
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {QStringLiteral("x")}, {}, true);
    add(url(2), QStringLiteral("Beta"), QStringLiteral("Science"), {});
    toggle(QStringLiteral("  Science 2"));
    sidebar().selectArticle(rowOf(QStringLiteral("    Alpha")));
    // The deletion offer is reached through the model and outlives each deleteArticle() call.
    DeletionUndo &deletion = *sidebar().deletion();
    // The undone signal carries the address and, as checked below, true when the article was open.
    QSignalSpy undone(&deletion, &DeletionUndo::undone);

    // Alpha is open, so deleting it drops the selection at once.
    sidebar().deleteArticle(url(1));
    ASSERT_FALSE(m_appData.hasArticleSelection());
    deletion.undo(); // at once: the restore waits for the deletion's write
    ASSERT_TRUE(undone.wait(5000));
    EXPECT_EQ(undone.first(), (QVariantList{url(1), true}));
    EXPECT_FALSE(deletion.offered());
    // The restored article keeps its favourite mark and its tags.
    const std::optional<Article> back = m_store->findArticle(url(1));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isFavorite);
    EXPECT_EQ(back->tags, QStringList{QStringLiteral("x")});
    EXPECT_EQ(m_appData.selectedArticleUrl(), url(1)) << "it was open: it opens again";
    // Alpha's line returns with its star once the list catches up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(QStringLiteral("    Alpha *")) >= 0; }, 5000))
        << lines().join(u'\n').toStdString();

    // A second undo does nothing; nor does one after the offer ran out.
    deletion.undo();
    // No second signal arrives within 300 ms.
    EXPECT_FALSE(undone.wait(300));
    // Shortens the offer window so it runs out well inside the two-second poll.
    deletion.setOfferTime(std::chrono::milliseconds(50));
    sidebar().deleteArticle(url(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !deletion.offered(); }, 2000));
    deletion.undo();
    // Any pending write is finished before the store is checked: Beta stays deleted.
    sidebar().waitForBackgroundWork();
    EXPECT_FALSE(m_store->findArticle(url(2)).has_value());
    EXPECT_EQ(m_appData.selectedArticleUrl(), url(1)) << "a closed article is not opened by an undo";
}

TEST_F(Sidebar, DroppedAddressReFilesTheArticle)
{
    // Alpha has a subcategory, which a move to another category must keep.
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {}, {}, false, QStringLiteral("Physics"));
    add(url(2), QStringLiteral("Beta"), QStringLiteral("Business"), {});
    // Builds the model first so its groups follow the store's writes during the drops.
    sidebar();

    struct Drop
    {
        const char *what;
        QByteArray data;
        bool refiles;
    };
    // Only the last entry names a stored article; the second appends a byte that is not valid
    // UTF-8 to a stored address and must not match article 1.
    const Drop drops[] = {
        {"an address that is not stored", QByteArrayLiteral("https://news.example/404"), false},
        {"bytes that are not UTF-8", QByteArray("https://news.example/1\xff", 23), false},
        {"nothing", QByteArray(), false},
        {"a stored address", url(1).toUtf8(), true},
    };
    for (const Drop &drop : drops) {
        // The free function moves the article at once and reports whether it did.
        EXPECT_EQ(moveArticleToCategory(*m_store, drop.data, QStringLiteral("Business")), drop.refiles)
            << drop.what;
    }
    const std::optional<Article> moved = m_store->findArticle(url(1));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->category, QStringLiteral("Business"));
    EXPECT_EQ(moved->subcategory, QStringLiteral("Physics"));
    // With Alpha moved, every article sits in Business.
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Business 2")});

    // Through the view's entry point: the drop is never taken, the article moves after it; a drop without
    // text changes nothing.
    EXPECT_FALSE(sidebar().moveArticleToCategory(QVariant(), QStringLiteral("Science")));
    // The view's entry point returns false whether or not the text names an article; the move of
    // Beta follows on a worker thread and is awaited before the groups are checked.
    EXPECT_FALSE(sidebar().moveArticleToCategory(QVariant(url(2).toUtf8()), QStringLiteral("Science")));
    sidebar().waitForBackgroundWork();
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")),
              (QStringList{QStringLiteral("Science 1"), QStringLiteral("Business 1")}));
    EXPECT_EQ(m_store->findArticle(url(2))->category, QStringLiteral("Science"));
}

TEST_F(Sidebar, LinesOfCategoriesAreMovableAndSitesCarryTheirIconAddress)
{
    // The tag x is given twice on one article.
    add(QStringLiteral("http://plain.example/a"), QStringLiteral("Alpha"), QStringLiteral("Science"),
        {QStringLiteral("x"), QStringLiteral("x")});
    // Opens the category, site and tag groups so every article row is present.
    toggle(QStringLiteral("  Science 1"));
    toggle(QStringLiteral("  plain.example 1"));
    toggle(QStringLiteral("  x 2"));
    SidebarModel &model = sidebar();
    QStringList seen;
    // Records each group row as family, symbol, icon address and whether it accepts drops, and
    // each article row as family and whether it can be moved; heading rows match neither kind and
    // are skipped.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        if (at.data(SidebarModel::KindRole).toString() == u"group") {
            seen.append(at.data(SidebarModel::FamilyRole).toString() + u' ' +
                        at.data(SidebarModel::SymbolRole).toString() + u' ' +
                        at.data(SidebarModel::IconAddressRole).toUrl().toString() + u' ' +
                        QString::fromUtf16(at.data(SidebarModel::AcceptsDropRole).toBool() ? u"drop" : u"-"));
        } else if (at.data(SidebarModel::KindRole).toString() == u"article") {
            seen.append(
                at.data(SidebarModel::FamilyRole).toString() + u' ' +
                QString::fromUtf16(at.data(SidebarModel::IsMovableRole).toBool() ? u"movable" : u"fixed"));
        }
    }
    // The tag given twice lists its article twice.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("category folder  drop"), QStringLiteral("category movable"),
                                 QStringLiteral("site folder http://plain.example -"),
                                 QStringLiteral("site fixed"), QStringLiteral("tag tag  -"),
                                 QStringLiteral("tag fixed"), QStringLiteral("tag fixed")}));
}

TEST_F(Sidebar, AppearingLogsAndRefreshesTheGroupings)
{
    // A message handler is a plain function pointer, so the lambda cannot capture and collects
    // into this static list; it is cleared first because it outlives the test.
    static QStringList messages;
    messages.clear();
    // Enables debug output for the database category so its debug messages reach the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("org.brevora.Brevora.database.debug=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            messages.append(
                QStringLiteral("%1 %2 %3").arg(int(type)).arg(QString::fromUtf8(context.category), message));
        });
    // Written by another connection, so only a refresh shows it.
    {
        // A second store over the same folder writes the article; the block closes it before the
        // sidebar looks.
        ArticleCache other(m_folder.path(), nullptr);
        Article article = Article::placeholder(url(1));
        article.category = QStringLiteral("Science");
        other.saveArticle(url(1), article);
    }
    // Pending events are run, yet no category shows until the sidebar is told it appeared.
    QCoreApplication::processEvents();
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{});
    sidebar().appeared();
    sidebar().waitForBackgroundWork();
    // The previous handler is restored before any check can fail.
    qInstallMessageHandler(previous);
    // The refresh logs the same message once at info level and once at debug level.
    EXPECT_EQ(messages.filter(QStringLiteral("Updating with network response.")),
              (QStringList{QStringLiteral("%1 org.brevora.Brevora.database Updating with network response.")
                               .arg(int(QtInfoMsg)),
                           QStringLiteral("%1 org.brevora.Brevora.database Updating with network response.")
                               .arg(int(QtDebugMsg))}));
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Science 1")});
}

} // namespace

namespace {

TEST_F(Sidebar, SearchOpensGroupsWithMatchesAndClearingItRestoresEachGroup)
{
    // Two titles contain "tidal" and one does not.
    add(url(1), QStringLiteral("Tidal power"), QStringLiteral("Science"), {});
    add(url(2), QStringLiteral("Tidal budget"), QStringLiteral("Business"), {});
    add(url(3), QStringLiteral("Solar"), QStringLiteral("Technology"), {});
    // Only Technology is opened before any search.
    toggle(QStringLiteral("  Technology 1"));
    const QStringList before = lines().mid(0, 5);
    ASSERT_EQ(before, (QStringList{QStringLiteral("Categories"), QStringLiteral("  Science 1"),
                                   QStringLiteral("  Technology 1+"), QStringLiteral("    Solar"),
                                   QStringLiteral("  Business 1")}));

    // Every group with a match opens, so the matches show at once.
    sidebar().setSearchText(QStringLiteral("tidal"));
    // Both groups with a match open; Technology has none and is hidden.
    EXPECT_EQ(lines().mid(0, 5),
              (QStringList{QStringLiteral("Categories"), QStringLiteral("  Science 1+"),
                           QStringLiteral("    Tidal power"), QStringLiteral("  Business 1+"),
                           QStringLiteral("    Tidal budget")}));
    // Closing one during the search lasts while the search is refined.
    toggle(QStringLiteral("  Business 1+"));
    // Business was closed by hand during the search and stays closed as the query is refined.
    sidebar().setSearchText(QStringLiteral("tidal b"));
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Business 1")});
    // Cleared: the groups are as the person left them before the search.
    sidebar().setSearchText(QString());
    // Clearing restores the open and closed state from before the search.
    EXPECT_EQ(lines().mid(0, 5), before);
    // A new search starts with every group open again.
    sidebar().setSearchText(QStringLiteral("tidal b"));
    // A new search opens every matching group again.
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Business 1+")});
    sidebar().setSearchText(QString());
    EXPECT_EQ(lines().mid(0, 5), before);
}

// Lines leaving in hundreds of scattered runs go at once, in one reset, after which a view finds the line it
// showed at the top, and its current line, again: the same line, or the one that followed it.
TEST_F(Sidebar, ANarrowingThatScattersRunsResetsAndTellsWhereEachLineWent)
{
    // Eight hundred articles in Science alternate Tidal on even numbers and Solar on odd.
    QList<Article> articles;
    for (int number = 0; number < 800; ++number) {
        Article article = Article::placeholder(url(number));
        article.host = QStringLiteral("news.example");
        article.title = QStringLiteral("%1 %2").arg(number % 2 == 0 ? u"Tidal" : u"Solar").arg(number);
        article.category = QStringLiteral("Science");
        articles.append(article);
    }
    ASSERT_TRUE(m_store->importArticles(articles));
    // Both words contain an "a", so all 800 show and Tidal 500 sits directly above Solar 501.
    sidebar().setSearchText(QStringLiteral("a"));
    const int tidal = rowOf(QStringLiteral("    Tidal 500"));
    const int solar = rowOf(QStringLiteral("    Solar 501"));
    ASSERT_GE(tidal, 0);
    ASSERT_EQ(solar, tidal + 1);

    QSignalSpy aboutToReset(&sidebar(), &SidebarModel::linesAboutToReset);
    QSignalSpy reset(&sidebar(), &SidebarModel::linesReset);
    // Narrowing to "tidal" drops every odd line, 400 separate runs, which must arrive as one
    // reset.
    sidebar().setSearchText(QStringLiteral("tidal"));
    settle();
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    const int tidalNow = rowOf(QStringLiteral("    Tidal 500"));
    EXPECT_EQ(sidebar().lineAfterReset(tidal), tidalNow);
    // Solar 501 is gone, so its old row maps to the line that followed it, Tidal 502; -1 stays -1.
    EXPECT_EQ(sidebar().lineAfterReset(solar), rowOf(QStringLiteral("    Tidal 502")));
    EXPECT_EQ(sidebar().lineAfterReset(-1), -1);
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Science 400+")});

    // A change of a few runs is announced run by run.
    sidebar().setSearchText(QStringLiteral("tidal 50"));
    // Only Tidal 50 and Tidal 500 to 508 even remain, six lines; the removed lines form three
    // runs, so no second reset is sent.
    settle();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(groupsOf(QStringLiteral("Categories")), QStringList{QStringLiteral("Science 6+")});
}

TEST_F(Sidebar, SitesAreSortedByNameWhateverTheOrderTheyCameIn)
{
    // Hosts arrive out of order and one is capitalised; the site groups show it in lower case and
    // sorted by name.
    add(QStringLiteral("https://zeta.example/1"), QStringLiteral("Z"), QStringLiteral("Science"), {});
    add(QStringLiteral("https://Alpha.example/1"), QStringLiteral("A"), QStringLiteral("Science"), {});
    add(QStringLiteral("https://mid.example/1"), QStringLiteral("M"), QStringLiteral("Science"), {});
    add(QStringLiteral("https://beta.example/1"), QStringLiteral("B"), QStringLiteral("Science"), {});
    EXPECT_EQ(groupsOf(QStringLiteral("Sites")),
              (QStringList{QStringLiteral("alpha.example 1"), QStringLiteral("beta.example 1"),
                           QStringLiteral("mid.example 1"), QStringLiteral("zeta.example 1")}));
}

TEST_F(Sidebar, AnArticleLineShowsItsSiteAndTheDayItWasAdded)
{
    add(url(1), QStringLiteral("Alpha"), QStringLiteral("Science"), {});
    toggle(QStringLiteral("  Science 1"));
    // DetailRole gives the line's second text: site and day added.
    const QModelIndex line = sidebar().index(rowOf(QStringLiteral("    Alpha")));
    // The year is dropped for a day in the current year, so yesterday keeps it only when it falls
    // in the year before.
    const QString today = QLocale().toString(QDate::currentDate(), QStringLiteral("d MMM"));
    const QDate dayBefore = QDate::currentDate().addDays(-1);
    const QString yesterday = QLocale().toString(dayBefore, dayBefore.year() == QDate::currentDate().year()
                                                                ? QStringLiteral("d MMM")
                                                                : QStringLiteral("d MMM yyyy"));
    const QString detail = line.data(SidebarModel::DetailRole).toString();
    // Added just now (a run across midnight may see the day before).
    EXPECT_TRUE(detail == u"news.example · "_qs + today || detail == u"news.example · "_qs + yesterday)
        << detail.toStdString();
}

TEST(ArticleLine, DetailNamesTheSiteAndTheDayInTheGivenLanguageAndZone)
{
    // A time just before midnight UTC, so a zone one hour east already shows the next day.
    const qint64 lateOnMarch3Utc = QDateTime(QDate(2026, 3, 3), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch();
    // Builds an entry with only site, host and time of addition set.
    const auto entry = [](QString site, QString host, qint64 addedAt) {
        ArticleEntry made;
        made.site = std::move(site);
        made.host = std::move(host);
        made.addedAt = addedAt;
        return made;
    };
    const QLocale english(QLocale::English);
    const QTimeZone utc = QTimeZone::utc();
    struct Case
    {
        ArticleEntry entry;
        QLocale locale;
        QTimeZone zone;
        QString expected;
        // By default today lies in a later year than the entry, so the year is shown unless a case
        // gives its own today.
        QDate today = QDate(2027, 1, 10);
    };
    const Case cases[] = {
        {entry(u"example.org"_qs, u"example.org"_qs, lateOnMarch3Utc), english, utc,
         u"example.org · 3 Mar 2026"_qs},
        // East of Greenwich it is already the next day.
        {entry(u"example.org"_qs, {}, lateOnMarch3Utc), english, QTimeZone(3600),
         u"example.org · 4 Mar 2026"_qs},
        {entry(u"example.org"_qs, {}, lateOnMarch3Utc), QLocale(QLocale::German), utc,
         u"example.org · 3 März 2026"_qs},
        // No site from the address: the stored host; no time: the site alone; neither: nothing.
        {entry({}, u"old.example"_qs, lateOnMarch3Utc), english, utc, u"old.example · 3 Mar 2026"_qs},
        {entry(u"example.org"_qs, {}, 0), english, utc, u"example.org"_qs},
        {entry({}, {}, 0), english, utc, QString()},
        // Within the year of today, the year goes.
        {entry(u"example.org"_qs, {}, lateOnMarch3Utc), english, utc, u"example.org · 3 Mar"_qs,
         QDate(2026, 12, 31)},
    };
    for (const Case &c : cases) {
        // Each case prints its expected text when it fails.
        EXPECT_EQ(articleLineDetail(c.entry, c.locale, c.zone, c.today), c.expected)
            << c.expected.toStdString();
    }
    // A title of blanks counts as none, so the address stands in; a real title is used as given.
    ArticleEntry untitled = entry({}, {}, 0);
    untitled.url = u"https://example.org/a"_qs;
    untitled.title = u"  "_qs;
    EXPECT_EQ(articleLineTitle(untitled), untitled.url);
    untitled.title = u"A title"_qs;
    EXPECT_EQ(articleLineTitle(untitled), u"A title"_qs);
}

} // namespace
