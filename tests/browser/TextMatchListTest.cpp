/*
 * Checks TextMatchList, a list model of full-text search results over an ArticleCache, through a
 * fixture that saves two articles and waits for the search index before any query. Queries are
 * answered asynchronously and announce themselves through the answered signal. open() hands the
 * selected URL and the words to find over to AppData. QAbstractItemModelTester watches the model
 * throughout and stops the test on any breach of the model rules.
 */
#include "ui/browser/TextMatchList.h"

#include "library/ArticleCache.h"
#include "ui/common/AppData.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

// Collects TitleRole of every row in row order, for comparing whole result lists.
QStringList titles(const TextMatchList &list)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row) {
        out.append(list.data(list.index(row), TextMatchList::TitleRole).toString());
    }
    return out;
}

class TextMatchListTest : public ::testing::Test
{
protected:
    TextMatchListTest()
    {
        // Saves a placeholder article under url with the given title and text as its body.
        const auto save = [this](const QString &url, const QString &title, const QString &text) {
            Article article = Article::placeholder(url);
            article.title = title;
            article.article = text;
            m_store.saveArticle(url, article);
        };
        save(QStringLiteral("https://birds.example/kestrel"), QStringLiteral("The kestrel"),
             QStringLiteral("Falcons hover."));
        save(QStringLiteral("https://travel.example/lake"), QStringLiteral("By the lake"),
             QStringLiteral("A kestrel over the <reeds> & a heron."));
        // Builds the index under the temporary folder and blocks until it is ready, so every query
        // runs against both articles.
        m_store.keepSearchIndex(m_folder.path() + QStringLiteral("/cache"));
        m_store.waitForSearchIndex();
    }

    // Waits for the answer to the query last set.
    bool answered()
    {
        // Waits up to 10 s for the next answered signal; returns false on timeout.
        QSignalSpy answer(&m_list, &TextMatchList::answered);
        return answer.wait(10000);
    }

    // Member order matters: the folder exists before the store uses its path, and the store and
    // AppData are built before the list that takes them. They are destroyed in reverse order.
    QTemporaryDir m_folder;
    ArticleCache m_store{m_folder.path(), nullptr};
    AppData m_appData{nullptr};
    TextMatchList m_list{m_store, m_appData};
    QAbstractItemModelTester m_tester{&m_list, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Typed over while a search runs, the list answers only the newest query; emptied, it is inactive and empty.
TEST_F(TextMatchListTest, TheNewestQueryIsAnsweredAndAnEmptyOneClears)
{
    // Two queries set back to back: only one answer is awaited, and the rows must be those for
    // kestrel, not heron.
    m_list.setQuery(QStringLiteral("heron"));
    m_list.setQuery(QStringLiteral("kestrel"));
    ASSERT_TRUE(answered());
    // The article with the word in its title comes before the one with it only in the text.
    EXPECT_EQ(titles(m_list), (QStringList{QStringLiteral("The kestrel"), QStringLiteral("By the lake")}));
    EXPECT_TRUE(m_list.active());
    EXPECT_EQ(m_list.status(), QString());
    EXPECT_EQ(m_list.data(m_list.index(1), TextMatchList::SnippetRole).toString(),
              QStringLiteral("A <b>kestrel</b> over the &lt;reeds&gt; &amp; a heron."))
        << "the page's text is escaped, the match is bold";

    m_list.setQuery(QStringLiteral("tundra"));
    ASSERT_TRUE(answered());
    EXPECT_EQ(m_list.rowCount(), 0);
    EXPECT_EQ(m_list.status(), QStringLiteral("No matches in the article text"));

    // A query of spaces counts as empty: it clears the list at once, without waiting for an
    // answer.
    m_list.setQuery(QStringLiteral("  "));
    EXPECT_FALSE(m_list.active());
    EXPECT_EQ(m_list.status(), QString());
}

// Opening a match selects its article and leaves the query's first word or phrase for the reader's find bar,
// once.
TEST_F(TextMatchListTest, OpeningAMatchSelectsItWithTheWordsToFind)
{
    // A quoted phrase, a plain word and a site: filter that only the lake page passes.
    m_list.setQuery(QStringLiteral("\"over the\" kestrel site:travel.example"));
    ASSERT_TRUE(answered());
    ASSERT_EQ(titles(m_list), QStringList{QStringLiteral("By the lake")});
    m_list.open(0);
    EXPECT_EQ(m_appData.selectedArticleUrl(), QStringLiteral("https://travel.example/lake"));
    // Find words are kept per URL and consumed on take: another URL gets none, and a second take
    // of the same URL gets none.
    EXPECT_EQ(m_appData.takeFindWords(QStringLiteral("https://birds.example/kestrel")), QString());
    EXPECT_EQ(m_appData.takeFindWords(QStringLiteral("https://travel.example/lake")),
              QStringLiteral("over the"));
    EXPECT_EQ(m_appData.takeFindWords(QStringLiteral("https://travel.example/lake")), QString());

    // A trailing star is dropped from a prefix word. A negated word and a tag: filter give no
    // words. Only the first word of several is kept, including one with non-ASCII letters.
    const struct
    {
        QString query;
        QString words;
    } cases[] = {
        {QStringLiteral("econ*"), QStringLiteral("econ")},
        {QStringLiteral("-storm tag:birds"), QString()},
        {QStringLiteral("Zürich lake"), QStringLiteral("Zürich")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextMatchList::findWords(c.query), c.words) << c.query.toStdString();
    }
}

} // namespace
