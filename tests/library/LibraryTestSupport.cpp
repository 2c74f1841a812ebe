/*
 * Helpers shared by the library tests. They read rows from and run statements on the database file
 * through a connection of their own, independent of any store. They also build sample articles,
 * make random writes, and compare a store's groupings with the naive rebuild. The LibraryTest
 * fixture places each store in a fresh temporary documents folder. deliver() runs queued events so
 * that groupings delivered later reach the main thread before they are checked.
 */
#include "LibraryTestSupport.h"
#include "NaiveGroupings.h"

#include "library/Taxonomy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace brevora::test {

QList<QStringList> rows(const QString &path, const QString &sql)
{
    // A separate connection sees only what has reached the file, not state held inside a store.
    auto db = SqliteConnection::open(path);
    EXPECT_TRUE(db.ok());
    // On failure the test records a non-fatal error and carries on with an empty result.
    if (!db) {
        return {};
    }
    auto statement = db.value()->prepare(sql);
    // The error text is read only when prepare failed.
    EXPECT_TRUE(statement.ok()) << (statement ? std::string() : statement.error().description.toStdString());
    if (!statement) {
        return {};
    }
    QList<QStringList> result;
    for (;;) {
        auto row = statement.value().step();
        EXPECT_TRUE(row.ok());
        // Both an error and the end of the results stop the loop. Rows collected before an error
        // are still returned.
        if (!row || !row.value()) {
            return result;
        }
        QStringList columns;
        for (int column = 0; column < statement.value().columnCount(); ++column) {
            columns.append(statement.value().isNull(column) ? QStringLiteral("NULL")
                                                            : statement.value().text(column));
        }
        result.append(columns);
    }
}

void execute(const QString &path, const QStringList &statements)
{
    auto db = SqliteConnection::open(path);
    // ASSERT in a void function returns at once, so later statements are not run after the first
    // failure.
    ASSERT_TRUE(db.ok());
    for (const QString &sql : statements) {
        auto done = db.value()->execute(sql);
        ASSERT_TRUE(done.ok()) << sql.toStdString() << ": "
                               << (done ? "" : done.error().description.toStdString());
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

Article sampleArticle(const QString &url, const QString &category, const QStringList &tags)
{
    // Title, text and summary are derived from the address. The subcategory is always "AI".
    Article article = Article::placeholder(url);
    article.title = QStringLiteral("Title of ") + url;
    article.article = QStringLiteral("Text of ") + url;
    article.summary = QStringLiteral("**Summary** of ") + url;
    article.category = category;
    article.subcategory = QStringLiteral("AI");
    article.tags = tags;
    return article;
}

std::string randomWrite(ArticleCache &store, QRandomGenerator &random, int step, int tagPoolSize, int maxTags)
{
    // Four hosts times the twelve paths built below give 48 possible addresses, so writes often
    // land on the same address.
    static const QStringList hosts = {QStringLiteral("a.example"), QStringLiteral("www.a.example"),
                                      QStringLiteral("b.example"), QStringLiteral("c.example")};
    // The first three categories of the taxonomy, followed by an empty one, "Misc" and "misc".
    static const QStringList categories = categoryList().mid(0, 3)
                                          << QString() << QStringLiteral("Misc") << QStringLiteral("misc");
    const auto pick = [&random](const QStringList &list) {
        return list.at(random.bounded(int(list.size())));
    };

    const QString url = QStringLiteral("https://%1/%2").arg(pick(hosts)).arg(random.bounded(12));
    Article article = sampleArticle(url, pick(categories));
    // Gives 0 to maxTags tags, each drawn from t1 to tagPoolSize, with repeats allowed.
    for (int count = random.bounded(maxTags + 1); count > 0; --count) {
        article.tags.append(QStringLiteral("t%1").arg(1 + random.bounded(tagPoolSize)));
    }
    article.isFavorite = random.bounded(2) == 1;
    article.title = QStringLiteral("title %1").arg(step);
    std::string what;
    // Of the five outcomes, two are a full save, and placeholder save, update and delete have one
    // each.
    switch (random.bounded(5)) {
    case 0:
    case 1:
        store.saveArticle(url, article);
        what = "save";
        break;
    case 2:
        store.saveArticle(url, Article::placeholder(url));
        what = "placeholder";
        break;
    case 3:
        store.updateArticle(url, article);
        what = "update";
        break;
    default:
        store.deleteArticle(url);
        what = "delete";
    }
    return "step " + std::to_string(step) + ": " + what + " " + url.toStdString();
}

void expectMatchesNaive(ArticleCache &store, const std::string &step)
{
    const NaiveGroupings expected = naiveGroupings(store);
    const Groupings actual = store.currentGroupings();
    // Each ASSERT stops at the first grouping that differs. Its message gives the step and both
    // listings.
    ASSERT_EQ(listing(*actual.bySite), expected.bySite) << step << "\n"
                                                        << describe(listing(*actual.bySite)) << "---\n"
                                                        << describe(expected.bySite);
    ASSERT_EQ(listing(*actual.byCategory), expected.byCategory)
        << step << "\n"
        << describe(listing(*actual.byCategory)) << "---\n"
        << describe(expected.byCategory);
    ASSERT_EQ(listing(*actual.byTag), expected.byTag) << step << "\n"
                                                      << describe(listing(*actual.byTag)) << "---\n"
                                                      << describe(expected.byTag);
}

std::unique_ptr<ArticleCache> LibraryTest::openStore(const QString &listingFolder) const
{
    QDir().mkpath(documents());
    // With no folder given, the listing folder is passed to the store empty.
    return std::make_unique<ArticleCache>(documents(), nullptr, listingFolder);
}

void LibraryTest::deliver()
{
    QCoreApplication::processEvents();
}

} // namespace brevora::test
