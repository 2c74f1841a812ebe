#include "LibraryTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace brevora::test {

QList<QStringList> rows(const QString &path, const QString &sql)
{
    auto db = SqliteConnection::open(path);
    EXPECT_TRUE(db.ok());
    if (!db) {
        return {};
    }
    auto statement = db.value()->prepare(sql);
    EXPECT_TRUE(statement.ok()) << (statement ? std::string() : statement.error().description.toStdString());
    if (!statement) {
        return {};
    }
    QList<QStringList> result;
    for (;;) {
        auto row = statement.value().step();
        EXPECT_TRUE(row.ok());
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
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

Article sampleArticle(const QString &url, const QString &category, const QStringList &tags)
{
    Article article = Article::placeholder(url);
    article.title = QStringLiteral("Title of ") + url;
    article.article = QStringLiteral("Text of ") + url;
    article.summary = QStringLiteral("**Summary** of ") + url;
    article.category = category;
    article.subcategory = QStringLiteral("AI");
    article.tags = tags;
    return article;
}

std::unique_ptr<ArticleCache> LibraryTest::openStore() const
{
    QDir().mkpath(documents());
    return std::make_unique<ArticleCache>(documents(), nullptr);
}

void LibraryTest::deliver()
{
    QCoreApplication::processEvents();
}

} // namespace brevora::test
