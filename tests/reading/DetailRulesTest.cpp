/*
 * Unit tests for the reading view's pure rules and helpers: DetailLayout's width threshold, column
 * sizes and toolbar symbols; ArticleFavorite's toggling of the stored favourite mark, both
 * directly and on a worker thread; and ShareLink's mail address and clipboard copy. The favourite
 * tests use an ArticleCache in a temporary folder, store a row first, and compare whole Article
 * values. Only host and modifiedDate are taken from the stored row, so every other field must stay
 * as it was written.
 */
#include "library/ArticleCache.h"
#include "ui/reading/ArticleFavorite.h"
#include "ui/reading/DetailLayout.h"
#include "ui/reading/ShareLink.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace brevora;

namespace {

TEST(DetailLayoutTest, TheWebPageAppearsFrom880AndWidensTheReadersMinimum)
{
    // One width and toolbar flag, with the visibility and minimum widths they should produce.
    struct Case
    {
        double width;
        bool hideWebView;
        bool webShown;
        double readerMinimum;
        double webMinimum;
    };
    // For example, 880 wide and not hidden shows the page, lifts the reader's minimum from 320 to
    // 560 and gives the web column a minimum of 320.
    const Case cases[] = {
        {879, false, false, 320, 0}, {880, false, true, 560, 320}, {1400, false, true, 560, 320},
        {1400, true, true, 560, 0}, // hidden from the toolbar: the column collapses in a wide window too
        {600, true, false, 320, 0},
    };
    for (const Case &c : cases) {
        const bool show = DetailLayout::showsWebView(c.width);
        EXPECT_EQ(show, c.webShown) << c.width;
        EXPECT_EQ(DetailLayout::readerMinimumWidth(show), c.readerMinimum) << c.width;
        EXPECT_EQ(DetailLayout::webColumnMinimumWidth(c.hideWebView, show), c.webMinimum) << c.width;
        const bool collapsed = DetailLayout::webColumnCollapsed(c.hideWebView, show);
        // Collapsing is derived from a web minimum of 0 in the table, so the table needs no
        // separate column for it.
        EXPECT_EQ(collapsed, c.webMinimum == 0) << c.width;
        EXPECT_EQ(DetailLayout::webColumnMaximumWidth(c.hideWebView, show),
                  collapsed ? 0 : std::numeric_limits<double>::infinity())
            << c.width;
        // An open column splits the width evenly, so 1400 gives 700 to each side; a collapsed
        // column gets 0 and the reader gets all 1400.
        EXPECT_EQ(DetailLayout::webColumnPreferredWidth(c.hideWebView, show, c.width),
                  collapsed ? 0 : c.width / 2)
            << c.width;
        EXPECT_EQ(DetailLayout::readerPreferredWidth(c.hideWebView, show, c.width),
                  collapsed ? c.width : c.width / 2)
            << c.width;
        // Loading the page depends only on the toolbar flag and not on the width, so 879 wide and
        // not hidden still loads it.
        EXPECT_EQ(DetailLayout::loadsWebPage(c.hideWebView), !c.hideWebView) << c.width;
    }
}

TEST(DetailLayoutTest, ToolbarSymbolsAndTheFailureMessage)
{
    EXPECT_EQ(DetailLayout::favoriteSymbol(false), u"star"_qs);
    EXPECT_EQ(DetailLayout::favoriteSymbol(true), u"star.fill"_qs);
    // A count of zero shows the reload symbol; any positive count shows the stop mark.
    EXPECT_EQ(DetailLayout::reloadSymbol(0), u"arrow.clockwise"_qs);
    EXPECT_EQ(DetailLayout::reloadSymbol(1), u"xmark"_qs);
    EXPECT_EQ(DetailLayout::reloadSymbol(2), u"xmark"_qs);
    EXPECT_EQ(DetailLayout::loadFailureMessage(u"The key was refused."_qs),
              u"Failed to fetch and read content: The key was refused."_qs);
}

TEST(ArticleFavoriteTest, TheStarChangesOnlyTheFavouriteMarkOfTheStoredArticle)
{
    QTemporaryDir documents;
    ArticleCache cache(documents.path(), nullptr);
    const QString url = u"https://example.com/tide-pools"_qs;
    // The view's copy is the placeholder from when the link was selected; the pipeline has since
    // written the rest.
    const Article viewCopy = Article::placeholder(url);
    Article read = viewCopy;
    read.title = u"Tide Pools"_qs;
    read.summary = u"**Tide Pools**\n\nRock pools hold the sea."_qs;
    read.category = u"Science"_qs;
    read.tags = QStringList{u"sea"_qs, u"coast"_qs};
    cache.saveArticle(url, read);

    // The toggle returns the new mark, read from and written back to the stored row.
    EXPECT_EQ(ArticleFavorite::toggle(cache, url), true);
    Article favourite = read;
    favourite.isFavorite = true;
    // host and modifiedDate come from the stored row because the cache may set them on save.
    favourite.host = cache.findArticle(url)->host;
    favourite.modifiedDate = cache.findArticle(url)->modifiedDate;
    EXPECT_EQ(cache.findArticle(url), favourite);

    EXPECT_EQ(ArticleFavorite::toggle(cache, url), false);
    EXPECT_FALSE(cache.findArticle(url)->isFavorite);
    // An address with no stored row gives nullopt instead of a mark.
    EXPECT_EQ(ArticleFavorite::toggle(cache, u"https://example.com/never-stored"_qs), std::nullopt);
}

TEST(ArticleFavoriteTest, QuickTapsOnAWorkerThreadEachFlipTheMarkInTurn)
{
    QTemporaryDir documents;
    ArticleCache cache(documents.path(), nullptr);
    const QString url = u"https://example.com/tide-pools"_qs;
    cache.saveArticle(url, Article::placeholder(url));

    // The futures are kept in the order of the calls.
    std::vector<QFuture<std::optional<bool>>> taps;
    for (int tap = 0; tap < 5; ++tap) {
        taps.push_back(ArticleFavorite::toggleLater(cache, url));
    }
    QList<std::optional<bool>> marks;
    for (QFuture<std::optional<bool>> &tap : taps) {
        // result() blocks until that toggle has finished.
        marks.append(tap.result());
    }
    // Starting from an unmarked placeholder, the marks alternate in call order, so each toggle saw
    // the previous one's write; five flips end marked.
    EXPECT_EQ(marks, (QList<std::optional<bool>>{true, false, true, false, true}));
    EXPECT_TRUE(cache.findArticle(url)->isFavorite);
    EXPECT_EQ(ArticleFavorite::toggleLater(cache, u"https://example.com/never-stored"_qs).result(),
              std::nullopt);
}

TEST(ShareLinkTest, EmailCarriesTheAddressAsItsBodyOnly)
{
    // The address holds '&', '@', '#' and a space, each of which would split or change a mailto
    // query if left unencoded.
    const QString address = u"https://example.com/a?x=1&cc=someone@example.org#part 2"_qs;
    const QUrl mail = ShareLink::emailUrl(address);
    EXPECT_EQ(mail.scheme(), u"mailto"_qs);
    // An empty path means the mail has no recipient.
    EXPECT_TRUE(mail.path().isEmpty());
    const QUrlQuery query(mail);
    // Only the body item exists, so the cc=... inside the address stays part of the body instead
    // of adding a recipient.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(u"body"_qs, QUrl::FullyDecoded), address);
    EXPECT_TRUE(mail.fragment().isEmpty());

    ShareLink::copyLink(address);
    // Reading the clipboard needs a QGuiApplication in the test program.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
}

} // namespace
