/*
 * Tests ArticleFilter against titles and against summaries stored in an ArticleSearchIndex, which
 * is backed by a SummaryFile in a temporary folder. Each case lists, in article order, the titles
 * kept for a search text and favourites flag. The second test checks which base address
 * siteIconAddress picks for a site's icon.
 */
#include "ui/browser/ArticleFilter.h"
#include "ui/browser/GroupList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

ArticleEntryRef entry(qint64 position, const QString &title, bool favourite = false)
{
    // Each entry gets a URL derived from its position, so every entry differs.
    auto made = std::make_shared<ArticleEntry>();
    made->url = QStringLiteral("https://a.example/%1").arg(position);
    made->title = title;
    made->isFavorite = favourite;
    made->position = position;
    return made;
}

TEST(ArticleFilterTest, TitleThenSummaryLowerCasedWithFavourites)
{
    const ArticleList articles{
        entry(1, QStringLiteral("Rust in Space")), entry(2, QStringLiteral("Gardening"), true),
        entry(3, QStringLiteral("SPACE race"), true), entry(4, QStringLiteral("Cooking"))};
    QTemporaryDir folder;
    Result<std::shared_ptr<SummaryFile>> file = SummaryFile::create(folder.path());
    ASSERT_TRUE(file);
    ArticleSearchIndex index(file.value());
    ASSERT_TRUE(index.store(articles[0], QStringLiteral("A summary")));
    ASSERT_TRUE(index.store(articles[1], QStringLiteral("Plants in **space** stations")));
    // An empty summary is stored for the third article.
    ASSERT_TRUE(index.store(articles[2], QString()));
    // articles[3] has no summary read yet: its title alone is searched.

    struct Case
    {
        const char *search;
        bool favouritesOnly;
        std::vector<const char *> titles;
    };
    // "Gardening" matches "space" only through its summary. Asterisks are searched literally, so
    // "**space**" finds just that summary. "in space station" finds nothing: "Rust in Space" lacks
    // "station", and the summary has asterisks inside "in **space** stations".
    const Case cases[] = {
        {"", false, {"Rust in Space", "Gardening", "SPACE race", "Cooking"}},
        {"space", false, {"Rust in Space", "Gardening", "SPACE race"}},
        {"SpAcE", false, {"Rust in Space", "Gardening", "SPACE race"}},
        {"space", true, {"Gardening", "SPACE race"}},
        {"", true, {"Gardening", "SPACE race"}},
        {"**space**", false, {"Gardening"}},
        {"cook", false, {"Cooking"}},
        {"in space station", false, {}},
    };
    for (const Case &c : cases) {
        const ArticleFilter filter(QString::fromUtf8(c.search), c.favouritesOnly, index);
        // The filter is off only when there is no search text and favourites are not required.
        EXPECT_EQ(filter.isOff(), c.search[0] == '\0' && !c.favouritesOnly);
        QStringList titles;
        for (const ArticleEntryRef &article : articles) {
            if (filter.keeps(*article)) {
                titles.append(article->title);
            }
        }
        QStringList expected;
        for (const char *title : c.titles) {
            expected.append(QString::fromUtf8(title));
        }
        EXPECT_EQ(titles, expected) << c.search << ' ' << c.favouritesOnly;
    }

    // Once the article is written again (a new entry), its old summary is no longer searched.
    auto rewritten = std::make_shared<ArticleEntry>(*articles[1]);
    // "plants" appears only in the summary stored for the original entry, so the copy is not kept.
    EXPECT_FALSE(ArticleFilter(QStringLiteral("plants"), false, index).keeps(*rewritten));
}

TEST(SiteIconAddress, SchemeAndHostOfTheFirstArticleElseHttpsAndTheHost)
{
    const auto site = [](const QString &firstUrl) {
        auto made = std::make_shared<ArticleEntry>();
        made->url = firstUrl;
        return ArticleList{made};
    };
    struct Case
    {
        const char *host;
        ArticleList articles;
        const char *icon; // empty: the folder symbol
    };
    // An http or https first article keeps its scheme and host but drops port, path and query. A
    // non-web, unparseable or missing first article falls back to https plus the host. A host that
    // is not valid, and an empty host, give no address.
    const Case cases[] = {
        {"www.example.org", site(QStringLiteral("http://www.example.org:8080/a?b")),
         "http://www.example.org"},
        {"www.example.org", site(QStringLiteral("https://www.example.org/a")), "https://www.example.org"},
        {"example.org", site(QStringLiteral("mailto:someone")), "https://example.org"},
        {"example.org", site(QStringLiteral("not an address")), "https://example.org"},
        {"example.org", {}, "https://example.org"},
        {"bad host name", site(QStringLiteral("/relative")), ""},
        {"", site(QStringLiteral("/relative")), ""},
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> icon = siteIconAddress(QString::fromUtf8(c.host), c.articles);
        EXPECT_EQ(icon ? icon->toString() : QString(), QString::fromUtf8(c.icon)) << c.host;
    }
}

} // namespace
