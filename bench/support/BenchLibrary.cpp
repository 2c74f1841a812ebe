/*
 * Writes a generated article library for benches under a caller's name and count, and returns the
 * existing folder when db.sqlite3 is already there. words strings uniformly drawn words from a
 * small fixed list up to a length. benchLibrary inserts count rows in one transaction and then
 * adds the listing index. benchArticleUrl rebuilds row n's URL from its number alone.
 */
#include "BenchLibrary.h"

#include "library/Article.h"
#include "library/ArticleSchema.h"
#include "library/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace brevora::bench {

namespace {

// A library half built would be measured as if it were whole.
void mustSucceed(const Status<> &done)
{
    if (!done) {
        qFatal("cannot build the bench library: %s", qPrintable(done.error().description));
    }
}

} // namespace

// Stops once the length reaches bytes, so the text ends with a space and can pass bytes by one
// word.
QString words(QRandomGenerator &random, int bytes)
{
    static const QStringList vocabulary =
        QStringLiteral(
            "the of model data system research city market team language energy water policy study "
            "design network health player season court music film history science school company "
            "growth climate ocean planet budget vote orbit vaccine harvest bridge")
            .split(u' ');
    QString text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += vocabulary.at(random.bounded(int(vocabulary.size()))) + u' ';
    }
    return text;
}

QString benchArticleUrl(int number)
{
    return QStringLiteral("https://www.host%1.example/articles/%2").arg(number % 500).arg(number);
}

QString benchLibrary(const QString &name, int count)
{
    const QString folder = QStringLiteral(BREVORA_BENCH_DATA_DIR "/%1-%2").arg(name).arg(count);
    const QString file = folder + QStringLiteral("/db.sqlite3");
    if (QFileInfo::exists(file)) {
        return folder;
    }
    QDir().mkpath(folder);
    auto db = SqliteConnection::open(file).value();
    mustSucceed(db->execute(ArticleSchema::createTableStatement));
    mustSucceed(db->execute(QStringLiteral("PRAGMA user_version = 1")));
    mustSucceed(db->execute(QStringLiteral("BEGIN")));
    // Seeded with the count, so the same name and count always yield the same rows.
    QRandomGenerator random{quint32(count)};
    // Page texts repeat (only their length matters to the store); summaries differ, as search reads them.
    QStringList texts;
    // Row n reuses text n % 64 with n in front, so no two page texts are equal.
    for (int i = 0; i < 64; ++i) {
        texts.append(words(random, 8 * 1024));
    }
    const QStringList categories{QStringLiteral("Science"),  QStringLiteral("Technology"),
                                 QStringLiteral("Business"), QStringLiteral("Health"),
                                 QStringLiteral("Sports"),   QStringLiteral("Entertainment")};
    for (int number = 0; number < count; ++number) {
        QStringList tags;
        // Two to five tags are drawn from tag0 to tag299, and a tag can repeat.
        for (int t = 2 + random.bounded(4); t > 0; --t) {
            tags.append(QStringLiteral("tag%1").arg(random.bounded(300)));
        }
        SqliteStatement row = db->prepare(QStringLiteral("INSERT INTO articles VALUES (?, ?, ?, ?, ?, ?, ?, "
                                                         "'2024-01-01T00:00:00.000', ?, 0, ?)"))
                                  .value();
        row.bind(1, benchArticleUrl(number))
            .bind(2, QStringLiteral("www.host%1.example").arg(number % 500))
            .bind(3, QStringLiteral("Article number %1 about ").arg(number) + words(random, 60))
            .bind(4, QString::number(number) + texts.at(number % 64))
            .bind(5, QStringLiteral("**Summary %1** ").arg(number) + words(random, 1536))
            .bind(6, categories.at(random.bounded(int(categories.size()))))
            .bind(7, QStringLiteral("AI"))
            .bind(8, joinTags(tags))
            .bind(9, qint64(random.bounded(10) == 0));
        // Column 9 gets 1 for about one row in ten.
        mustSucceed(row.run());
    }
    mustSucceed(db->execute(QStringLiteral("COMMIT")));
    // As a library this build writes has it.
    mustSucceed(ArticleSchema::ensureListingIndex(*db));
    return folder;
}

} // namespace brevora::bench
