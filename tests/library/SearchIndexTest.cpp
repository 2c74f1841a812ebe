/*
 * Tests the full-text search index that an ArticleCache keeps in a caches folder once
 * keepSearchIndex is called. Eight readability corpus pages in six languages are stored through
 * saveArticle, and search() is checked for its query syntax, accent and case folding, Chinese and
 * Japanese words inside unspaced text, ranking by place, snippet marks, and typed input that must
 * find nothing rather than fail. Other tests change, delete and re-save articles and reopen the
 * store, or remove, damage, replace, age or swap the index file, to show the index follows the
 * library and is rebuilt when it cannot be used. found() turns each result into a list of URLs and
 * fails the test when search returns an error.
 */
#include "library/SearchIndexFile.h"
#include "tests/library/LibraryTestSupport.h"
#include "text/PlainText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

using namespace brevora;
using namespace brevora::test;

// Lets googletest print QStringList values in failure messages as a bracketed, comma-separated
// list.
void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

// The corpus folder, with one subfolder per page holding expected.html and expected-metadata.json.
const QString pages = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages/");

// A corpus page as the pipeline stores it: its title, its page text, and as summary the page's own excerpt.
Article corpusArticle(const QString &page, const QString &url, const QString &category,
                      const QStringList &tags)
{
    QFile html(pages + page + QStringLiteral("/expected.html"));
    QFile metadata(pages + page + QStringLiteral("/expected-metadata.json"));
    // A page that cannot be opened fails the test, yet an article is still returned with its read
    // fields empty.
    EXPECT_TRUE(html.open(QIODevice::ReadOnly) && metadata.open(QIODevice::ReadOnly)) << page.toStdString();
    const QJsonObject fields = QJsonDocument::fromJson(metadata.readAll()).object();
    Article article = Article::placeholder(url);
    article.title = fields.value(QStringLiteral("title")).toString();
    // htmlToPlainText answers with an optional; a page it cannot convert is stored with empty
    // text.
    article.article = htmlToPlainText(QString::fromUtf8(html.readAll())).value_or(QString());
    article.summary = fields.value(QStringLiteral("excerpt")).toString();
    article.category = category;
    article.tags = tags;
    return article;
}

// Each URL gives its article a host for the site: queries.
const QString bbc = QStringLiteral("https://www.bbc.com/news/world-us-canada-33646800");
const QString nytimes =
    QStringLiteral("https://www.nytimes.com/2017/01/13/world/africa/sudan-sanctions.html");
const QString quanta = QStringLiteral("https://www.quantamagazine.org/math-quest");
const QString heise = QStringLiteral("https://www.heise.de/mac-and-i/meldung/1password-2632085.html");
const QString lemonde = QStringLiteral("https://www.lemonde.fr/pixels/article/renseignement.html");
const QString folha = QStringLiteral("https://esporte.folha.uol.com.br/futebol/tite.shtml");
const QString yahoo = QStringLiteral("https://headlines.yahoo.co.jp/hl?a=20160309-35079375-cnetj");
const QString qq = QStringLiteral("https://tech.qq.com/a/20161014/deepmind.htm");

class SearchIndexTest : public LibraryTest
{
protected:
    QString caches() const { return m_dir.path() + QStringLiteral("/cache"); }
    // The index path is derived from both the caches folder and the library file, so a second
    // library's index sits at a different path.
    QString indexFile() const { return SearchIndexFile::pathFor(caches(), databaseFile()); }

    std::unique_ptr<ArticleCache> openSearchedStore() const
    {
        std::unique_ptr<ArticleCache> store = openStore();
        // Only a store told where its caches are keeps an index; a store from openStore alone
        // answers every search with an error.
        store->keepSearchIndex(caches());
        return store;
    }

    // The corpus library: eight pages in six languages.
    void fill(ArticleCache &store) const
    {
        const Article articles[] = {
            corpusArticle(QStringLiteral("bbc-1"), bbc, QStringLiteral("Politics"), {QStringLiteral("Guns")}),
            corpusArticle(QStringLiteral("nytimes-1"), nytimes, QStringLiteral("Politics"),
                          {QStringLiteral("Obama"), QStringLiteral("Sudan")}),
            corpusArticle(QStringLiteral("quanta-1"), quanta, QStringLiteral("Science"), {}),
            corpusArticle(QStringLiteral("heise"), heise, QStringLiteral("Technology"),
                          {QStringLiteral("Security")}),
            corpusArticle(QStringLiteral("lemonde-1"), lemonde, QStringLiteral("Politics"),
                          {QStringLiteral("Surveillance")}),
            corpusArticle(QStringLiteral("folha"), folha, QStringLiteral("Sports"),
                          {QStringLiteral("Football")}),
            corpusArticle(QStringLiteral("yahoo-4"), yahoo, QStringLiteral("Technology"),
                          {QStringLiteral("Security")}),
            corpusArticle(QStringLiteral("qq"), qq, QStringLiteral("Technology"), {QStringLiteral("AI")}),
        };
        for (const Article &article : articles) {
            store.saveArticle(article.url, article);
        }
        // heise is the only favourite, which the is:favorite queries rely on.
        ASSERT_TRUE(store.setFavorite(heise, true));
    }

    // limit caps the number of hits. The default of 50 exceeds the eight-page corpus, so the lists
    // compared below are complete.
    static QStringList found(ArticleCache &store, const QString &query, int limit = 50)
    {
        Result<std::vector<SearchHit>> hits = store.search(query, limit);
        // An error is reported together with its query but still yields an empty list, so one
        // failing case does not stop the others.
        EXPECT_TRUE(hits) << query.toStdString() << ": " << hits.error().description.toStdString();
        QStringList urls;
        if (hits) {
            for (const SearchHit &hit : hits.value()) {
                urls.append(hit.url);
            }
        }
        return urls;
    }
};

} // namespace

TEST_F(SearchIndexTest, QueriesFindTheCorpusPagesBestFirst)
{
    auto store = openSearchedStore();
    fill(*store);
    // Each case pairs a query with the exact URLs expected, best first. A trailing * matches word
    // beginnings, a quoted phrase needs its words adjacent and in order, and a leading minus drops
    // rows holding the word. site: matches whole host labels from the right, so ytimes.com finds
    // nothing. tag: and category: ignore case and combine with words. 東京 finds yahoo, but its
    // Simplified form, quoted, does not.
    const struct
    {
        QString query;
        QStringList expected;
    } cases[] = {
        // Title, then tags and page text.
        {QStringLiteral("obama"), {bbc, nytimes}},
        {QStringLiteral("OBAMA"), {bbc, nytimes}},
        // Accents and case folded both ways.
        {QStringLiteral("passworter"), {heise}},
        {QStringLiteral("deputes constitutionnel"), {lemonde}},
        {QStringLiteral("libertadores"), {folha}},
        {QStringLiteral("TÉCNICO"), {folha}},
        {QStringLiteral("renseign*"), {lemonde}},
        {QStringLiteral("sanction*"), {nytimes}},
        {QStringLiteral("\"gun safety laws\""), {bbc}},
        {QStringLiteral("\"laws safety gun\""), {}},
        {QStringLiteral("obama -sudan"), {bbc}},
        {QStringLiteral("obama site:nytimes.com"), {nytimes}},
        {QStringLiteral("obama site:bbc.com"), {bbc}},
        {QStringLiteral("obama site:ytimes.com"), {}},
        {QStringLiteral("tag:security"), {yahoo, heise}},
        {QStringLiteral("category:politics obama"), {bbc, nytimes}},
        {QStringLiteral("is:favorite"), {heise}},
        {QStringLiteral("1password is:favorite"), {heise}},
        {QStringLiteral("-obama category:politics"), {lemonde}},
        // Japanese and Chinese words of two characters and more, inside runs without spaces.
        {QStringLiteral("暗号"), {yahoo}},
        {QStringLiteral("東京"), {yahoo}},
        {QStringLiteral("オリンピック"), {yahoo}},
        {QStringLiteral("人工智能"), {qq}},
        {QStringLiteral("记忆"), {qq}},
        {QStringLiteral("\"东京\""), {}},
        // Words of other scripts beside them still count on their own.
        {QStringLiteral("deepmind"), {qq}},
        {QStringLiteral("wi-fi 保護"), {yahoo}},
        // Nothing typed breaks the search.
        {QStringLiteral("title:obama"), {}},
        {QStringLiteral("NEAR(obama"), {}},
        {QStringLiteral("obama OR sudan"), {}},
        {QStringLiteral("\" - * :"), {}},
        {QStringLiteral("^obama"), {bbc, nytimes}},
        {QStringLiteral("{title}:obama"), {}},
    };
    // The last group of queries returns no error and no hits: column filters, NEAR and OR get no
    // meaning of their own, while ^obama still finds both Obama pages.
    for (const auto &c : cases) {
        EXPECT_EQ(found(*store, c.query), c.expected) << c.query.toStdString();
    }
    // A limit of 1 keeps only the best hit, bbc, which has the word in its title.
    EXPECT_EQ(found(*store, QStringLiteral("obama"), 1), QStringList{bbc});
}

TEST_F(SearchIndexTest, SnippetsMarkTheWordsAsWritten)
{
    auto store = openSearchedStore();
    fill(*store);
    // The unaccented query finds the one French page, and every mark must cover the word as
    // written there, accents and all.
    const Result<std::vector<SearchHit>> hits = store->search(QStringLiteral("deputes"), 5);
    ASSERT_TRUE(hits && hits.value().size() == 1);
    const SearchHit &hit = hits.value().front();
    EXPECT_EQ(hit.title,
              QStringLiteral("Le projet de loi sur le renseignement massivement approuvé à l'Assemblée"));
    ASSERT_FALSE(hit.marks.empty());
    for (const SearchHit::Mark &mark : hit.marks) {
        // Marks are offsets and lengths into the snippet, so mid() with them gives the word
        // itself.
        EXPECT_EQ(hit.snippet.mid(mark.start, mark.length).toLower(), QStringLiteral("députés"));
    }
    // bracketedSnippet shows each mark in brackets around the marked text.
    EXPECT_TRUE(bracketedSnippet(hit).contains(QStringLiteral("[députés]")))
        << bracketedSnippet(hit).toStdString();

    // Marks also fall on a whole Japanese word inside unspaced text.
    const Result<std::vector<SearchHit>> japanese = store->search(QStringLiteral("暗号"), 5);
    ASSERT_TRUE(japanese && japanese.value().size() == 1);
    EXPECT_TRUE(bracketedSnippet(japanese.value().front()).contains(QStringLiteral("[暗号]")))
        << bracketedSnippet(japanese.value().front()).toStdString();
}

TEST_F(SearchIndexTest, TitleRanksAboveTagsAboveSummaryAboveText)
{
    auto store = openSearchedStore();
    const auto save = [&](const QString &url, const QString &title, const QStringList &tags,
                          const QString &summary, const QString &text) {
        Article article = Article::placeholder(url);
        article.title = title;
        article.tags = tags;
        article.summary = summary;
        article.article = text;
        store->saveArticle(url, article);
    };
    // Forty repeats of a bird sentence that lacks the word give every article similar long text,
    // so only where the word stands differs.
    const QString filler =
        QStringLiteral("Some words of an ordinary page about birds of prey. ").repeated(40);
    // Saved in the reverse of the expected order, and the text-only article says the word the most.
    save(QStringLiteral("https://d.example/"), QStringLiteral("Birds"), {}, QStringLiteral("Birds."),
         QStringLiteral("kestrel ").repeated(30) + filler);
    // c has the word once, in its summary.
    save(QStringLiteral("https://c.example/"), QStringLiteral("Birds"), {},
         QStringLiteral("A kestrel hovers.") + filler, filler);
    // b has the word only as a tag.
    save(QStringLiteral("https://b.example/"), QStringLiteral("Birds"), {QStringLiteral("Kestrel")},
         QStringLiteral("Birds."), filler);
    // a has the word once, in its title.
    save(QStringLiteral("https://a.example/"), QStringLiteral("The kestrel and other birds of prey"), {},
         QStringLiteral("Birds."), filler);
    // Although a was saved last and d repeats the word thirty times, the order follows the place:
    // title, then tags, summary and page text.
    EXPECT_EQ(found(*store, QStringLiteral("kestrel")),
              (QStringList{QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/"),
                           QStringLiteral("https://c.example/"), QStringLiteral("https://d.example/")}));
}

// The rows are ranked place by place (title, tags, summary, page text), each place read on its own: a row is
// still found only when every word is somewhere in it, once, in the best place any of its words holds.
TEST_F(SearchIndexTest, EveryWordIsNeededAndTheBestPlaceOfAnyRanksTheRow)
{
    auto store = openSearchedStore();
    const auto save = [&](const QString &name, const QString &title, const QStringList &tags,
                          const QString &summary, const QString &text) {
        const QString url = QStringLiteral("https://%1.example/").arg(name);
        Article article = Article::placeholder(url);
        article.title = title;
        article.tags = tags;
        article.summary = summary;
        article.article = text;
        // Only the title and text articles are in Birds, for the category: case.
        article.category = name == QLatin1String("title") || name == QLatin1String("text")
                               ? QStringLiteral("Birds")
                               : QStringLiteral("Other");
        store->saveArticle(url, article);
        return url;
    };
    // Both words appear only in this article's page text.
    const QString text = save(QStringLiteral("text"), QStringLiteral("Notes"), {}, QStringLiteral("Notes."),
                              QStringLiteral("A kestrel and a falcon hover over the field."));
    // falcon is in the summary and kestrel only in the page text, so the summary is the best
    // place.
    const QString summary = save(QStringLiteral("summary"), QStringLiteral("Notes"), {},
                                 QStringLiteral("The falcon hovers."), QStringLiteral("A kestrel."));
    // falcon is only a tag; twenty kestrels in the page text do not lift it above the tag.
    const QString tags = save(QStringLiteral("tags"), QStringLiteral("Notes"), {QStringLiteral("Falcon")},
                              QStringLiteral("Notes."), QStringLiteral("kestrel ").repeated(20));
    // Within a place only that place counts: the title naming the word once ranks below the one naming it
    // twice, however often its summary and page text repeat it.
    const QString title =
        save(QStringLiteral("title"), QStringLiteral("The kestrel"), {},
             QStringLiteral("A kestrel, a kestrel, a kestrel."),
             QStringLiteral("Then a falcon came. ") + QStringLiteral("kestrel ").repeated(10));
    // kestrel twice in the title; falcon only in the page text.
    const QString twice = save(QStringLiteral("twice"), QStringLiteral("Kestrel after kestrel"), {},
                               QStringLiteral("Notes."), QStringLiteral("A falcon."));
    // A word without the other, wherever it stands, is no match.
    save(QStringLiteral("alone"), QStringLiteral("Kestrel"), {QStringLiteral("Kestrel")},
         QStringLiteral("A kestrel."), QStringLiteral("A kestrel."));
    // Has falcon in its title but no kestrel anywhere.
    save(QStringLiteral("other"), QStringLiteral("Falcon"), {}, QStringLiteral("Notes."),
         QStringLiteral("Nothing else."));

    // Word order, prefixes and an exclusion that no row holds leave the ranking as it is. -hover*
    // drops text and summary, the only rows with a word starting with hover. category:birds keeps
    // title, then text. The phrase "a falcon" is in the page text of twice, title and text only,
    // and only text holds the longer phrase.
    const struct
    {
        QString query;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("kestrel falcon"), {twice, title, tags, summary, text}},
        {QStringLiteral("falcon kestrel"), {twice, title, tags, summary, text}},
        {QStringLiteral("kest* falc*"), {twice, title, tags, summary, text}},
        // Words to leave out are looked for in one pass over all places, which ranks alike.
        {QStringLiteral("kestrel falcon -zebra"), {twice, title, tags, summary, text}},
        {QStringLiteral("kestrel falcon -hover*"), {twice, title, tags}},
        {QStringLiteral("kestrel falcon category:birds"), {title, text}},
        {QStringLiteral("\"a falcon\" kestrel"), {twice, title, text}},
        {QStringLiteral("\"kestrel and a falcon\""), {text}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(found(*store, c.query), c.expected) << c.query.toStdString();
    }
    // A limit of 3 cuts the same order after its third hit.
    EXPECT_EQ(found(*store, QStringLiteral("kestrel falcon"), 3), (QStringList{twice, title, tags}));
}

TEST_F(SearchIndexTest, AccentsAndCaseAreFolded)
{
    auto store = openSearchedStore();
    Article article = Article::placeholder(QStringLiteral("https://example.ch/"));
    article.title = QStringLiteral("Ein Tag in Zürich");
    // Acute, diaeresis, cedilla, uppercase and ring letters are queried below without their marks;
    // Straße and İstanbul are in the text but not queried.
    article.article = QStringLiteral("Mon résumé, naïve façade, ÉCOLE, Straße, Ångström, İstanbul.");
    store->saveArticle(article.url, article);
    // zür* shows that folding also applies to a prefix, since the query's ü is folded before
    // matching.
    for (const QString &query : {QStringLiteral("zurich"), QStringLiteral("ZÜRICH"), QStringLiteral("resume"),
                                 QStringLiteral("naive"), QStringLiteral("facade"), QStringLiteral("ecole"),
                                 QStringLiteral("angstrom"), QStringLiteral("zür*")}) {
        EXPECT_EQ(found(*store, query), QStringList{article.url}) << query.toStdString();
    }
}

TEST_F(SearchIndexTest, DeletedAndChangedArticlesAreFoundAsTheyAreNow)
{
    auto store = openSearchedStore();
    fill(*store);
    // The delete removes bbc from the obama hits and from a word found only in its page text.
    store->deleteArticle(bbc);
    EXPECT_EQ(found(*store, QStringLiteral("obama")), QStringList{nytimes});
    EXPECT_EQ(found(*store, QStringLiteral("frustration")), QStringList());

    Article changed = *store->findArticle(nytimes);
    changed.title = QStringLiteral("Sanctions lifted");
    changed.tags = {QStringLiteral("Trade")};
    // The update replaces the indexed title and tags: the new tag and the new title word are
    // found, and the old tag is not.
    store->updateArticle(nytimes, changed);
    EXPECT_EQ(found(*store, QStringLiteral("tag:trade")), QStringList{nytimes});
    EXPECT_EQ(found(*store, QStringLiteral("tag:sudan")), QStringList());
    EXPECT_EQ(found(*store, QStringLiteral("lifted")), QStringList{nytimes});

    // Saved again after the delete, the article is found again; a later start finds the same.
    store->saveArticle(bbc, corpusArticle(QStringLiteral("bbc-1"), bbc, {}, {}));
    // The re-saved copy has no category or tags, so its page text alone makes it findable.
    EXPECT_EQ(found(*store, QStringLiteral("frustration")), QStringList{bbc});
    // reset() closes the store, so the next open reads the index from disk.
    store.reset();
    store = openSearchedStore();
    EXPECT_EQ(found(*store, QStringLiteral("frustration")), QStringList{bbc});
    // Deleting and then reopening shows that the deletion also persists in the index.
    store->deleteArticle(bbc);
    store.reset();
    store = openSearchedStore();
    EXPECT_EQ(found(*store, QStringLiteral("frustration")), QStringList());
}

// Each change leaves the article's former words in the index, found by no search: an article changed more
// often than a search asks for matches is still found, once, as it is now, and the search fills its matches.
TEST_F(SearchIndexTest, AnArticleChangedOftenIsFoundOnceAsItIsNow)
{
    auto store = openSearchedStore();
    const QString often = QStringLiteral("https://birds.example/often");
    const QString other = QStringLiteral("https://birds.example/other");
    Article article = Article::placeholder(often);
    // Forty saves of one URL, each with its number in the title, against a search limit of 2
    // below.
    for (int change = 0; change < 40; ++change) {
        article.title = QStringLiteral("The kestrel, draft %1").arg(change);
        store->saveArticle(often, article);
    }
    Article second = Article::placeholder(other);
    second.title = QStringLiteral("Birds of prey");
    second.article = QStringLiteral("A kestrel hovers.");
    store->saveArticle(other, second);
    // other must still fill the second place.
    EXPECT_EQ(found(*store, QStringLiteral("kestrel"), 2), (QStringList{often, other}));
    // Unquoted, both words are needed, and only the current title holds 39.
    EXPECT_EQ(found(*store, QStringLiteral("draft 39")), QStringList{often});
    // A former title, quoted as a phrase, finds nothing.
    EXPECT_EQ(found(*store, QStringLiteral("\"draft 12\"")), QStringList());
}

// Derived data that cannot be trusted is built again from the library, without a word to the user.
TEST_F(SearchIndexTest, AMissingDamagedStaleOrForeignIndexIsRebuilt)
{
    {
        auto store = openSearchedStore();
        fill(*store);
        // Waits until the index is written, so the later opens start from a finished file.
        store->waitForSearchIndex();
    }
    // Opens a fresh store each time; the message names the state of the index under test.
    const auto expectFound = [&](const char *what) {
        auto store = openSearchedStore();
        EXPECT_EQ(found(*store, QStringLiteral("sudan")), (QStringList{nytimes})) << what;
        // A query with OR finds nothing in every state, as on the intact index.
        EXPECT_EQ(found(*store, QStringLiteral("东京 OR 暗号")), QStringList()) << what;
        EXPECT_EQ(found(*store, QStringLiteral("暗号")), QStringList{yahoo}) << what;
    };
    expectFound("intact");

    // The main index file is removed.
    QFile::remove(indexFile());
    expectFound("missing");

    {
        QFile file(indexFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Overwrites every seventh byte from the first, the file's header included.
        for (qsizetype at = 0; at < bytes.size(); at += 7) {
            bytes[at] = char(0x5A);
        }
        file.seek(0);
        file.write(bytes);
    }
    expectFound("damaged");

    {
        QFile file(indexFile());
        // Truncates the file and replaces it with plain text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not an index");
    }
    expectFound("not a database");

    // An index an earlier build wrote, without the tables this one reads.
    execute(
        indexFile(),
        {QStringLiteral("PRAGMA writable_schema = ON"),
         QStringLiteral("DELETE FROM sqlite_schema WHERE name GLOB 'titleText*' OR name GLOB 'summaryText*'"),
         QStringLiteral("PRAGMA user_version = 2")});
    // The altered schema is taken for an index of an earlier format.
    expectFound("of an earlier format");
    {
        // Found by its tag alone, which only the tables this build added hold apart from the page text.
        auto store = openSearchedStore();
        EXPECT_EQ(found(*store, QStringLiteral("football")), QStringList{folha});
    }

    // Written behind the store's back: the index of the earlier state is rebuilt.
    execute(databaseFile(),
            {QStringLiteral("UPDATE articles SET isDeleted = 1 WHERE url = '%1'").arg(nytimes)});
    {
        auto store = openSearchedStore();
        EXPECT_EQ(found(*store, QStringLiteral("sudan")), QStringList()) << "stale";
    }
    // Restored so the next case starts from the full library.
    execute(databaseFile(),
            {QStringLiteral("UPDATE articles SET isDeleted = 0 WHERE url = '%1'").arg(nytimes)});

    // The index of another library, put in this one's place.
    const QString otherDocuments = m_dir.path() + QStringLiteral("/Other");
    QDir().mkpath(otherDocuments);
    {
        // A second library with its own documents folder but the same caches folder, and no sync
        // container.
        ArticleCache other(otherDocuments, nullptr);
        other.keepSearchIndex(caches());
        other.saveArticle(QStringLiteral("https://other.example/"),
                          Article::placeholder(QStringLiteral("https://other.example/")));
        other.waitForSearchIndex();
    }
    const QString otherIndex =
        SearchIndexFile::pathFor(caches(), otherDocuments + QStringLiteral("/db.sqlite3"));
    // The main file and its -wal and -shm companions are replaced together; a companion the other
    // library lacks is only removed.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(indexFile() + suffix);
        if (QFile::exists(otherIndex + suffix)) {
            ASSERT_TRUE(QFile::copy(otherIndex + suffix, indexFile() + suffix));
        }
    }
    // The copied index belongs to another library and must be rebuilt for this one.
    expectFound("another library's");
    // The index lives in the caches folder only.
    EXPECT_TRUE(QDir(documents()).entryList({QStringLiteral("*.search*")}, QDir::Files).isEmpty());
}

TEST_F(SearchIndexTest, AStoreThatKeepsNoIndexSaysSo)
{
    // A store made without keepSearchIndex: search answers with an error carrying this text rather
    // than an empty list.
    auto store = openStore();
    const Result<std::vector<SearchHit>> hits = store->search(QStringLiteral("obama"), 10);
    ASSERT_FALSE(hits);
    EXPECT_EQ(hits.error().description, QStringLiteral("no search index is kept for this library"));
}
