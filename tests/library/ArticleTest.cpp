/*
 * Checks Article as a value: its keyed JSON encoding round-trips with and without a date, and
 * decoding refuses missing or mistyped fields and names the field at fault. It also checks that
 * hashing uses the address alone while equality compares every field, and that splitTags, joinTags
 * and NameTable::internList agree on how comma-joined tags are split.
 */
#include "library/Article.h"
#include "library/NameTable.h"

#include <gtest/gtest.h>

#include <QSet>

namespace brevora {
namespace {

TEST(Article, KeyedEncodingRoundTripsWithAndWithoutDate)
{
    Article article = Article::placeholder(QStringLiteral("https://example.com/a"));
    article.title = QStringLiteral("Ti\"tle");
    article.tags = {QStringLiteral("one"), QStringLiteral("two words")};
    article.isFavorite = true;

    QJsonObject encoded = article.toJson();
    // An unset date leaves the key out entirely, which leaves nine keys.
    EXPECT_FALSE(encoded.contains(QStringLiteral("modifiedDate")));
    EXPECT_EQ(encoded.keys().size(), 9);
    EXPECT_EQ(Article::fromJson(encoded).value(), article);

    article.modifiedDate = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    encoded = article.toJson();
    // A set date is encoded with milliseconds and a Z suffix.
    EXPECT_EQ(encoded.value(QStringLiteral("modifiedDate")).toString(),
              QStringLiteral("2024-05-06T07:08:09.123Z"));
    EXPECT_EQ(Article::fromJson(encoded).value(), article);
}

TEST(Article, DecodingRefusesMissingOrMistypedFields)
{
    const QJsonObject good = Article::placeholder(QStringLiteral("https://example.com/")).toJson();
    // Each of these keys is removed in turn, and the error description must name the missing key.
    for (const char *key : {"url", "tags", "isFavorite"}) {
        QJsonObject broken = good;
        broken.remove(QLatin1String(key));
        const Result<Article> decoded = Article::fromJson(broken);
        ASSERT_FALSE(decoded.ok()) << key;
        EXPECT_TRUE(decoded.error().description.contains(QLatin1String(key)));
    }
    QJsonObject badDate = good;
    badDate.insert(QStringLiteral("modifiedDate"), QStringLiteral("yesterday"));
    // A date string that does not parse makes the whole decode fail.
    EXPECT_FALSE(Article::fromJson(badDate).ok());
}

TEST(Article, IdentityIsTheAddressEqualityIsEveryField)
{
    Article first = Article::placeholder(QStringLiteral("https://example.com/a"));
    Article second = first;
    second.isFavorite = true;
    EXPECT_NE(first, second);
    // The hash depends only on the address while equality compares every field, so the set keeps
    // both records.
    EXPECT_EQ(qHash(first), qHash(second));
    EXPECT_EQ(QSet<Article>({first, second}).size(), 2);
    second.isFavorite = false;
    // A date alone is also enough to make two records unequal.
    second.modifiedDate = QDateTime::currentDateTimeUtc();
    EXPECT_NE(first, second);
}

TEST(Article, TagsJoinWithCommasAndSplitWithoutEmptyPieces)
{
    const struct
    {
        const char *stored;
        QStringList tags;
    } cases[] = {
        {"", {}},
        {"AI,machine learning", {QStringLiteral("AI"), QStringLiteral("machine learning")}},
        {"a,,b", {QStringLiteral("a"), QStringLiteral("b")}},
        {",a,", {QStringLiteral("a")}},
        {"\xC3,\xC3\xBC,,", {QString(QChar::ReplacementCharacter), QStringLiteral("\u00FC")}},
    };
    // The listings read tags from the stored bytes; both readings must agree.
    NameTable names;
    // splitTags works on the decoded text and internList on the raw bytes; each case must give the
    // same list both ways.
    for (const auto &[stored, tags] : cases) {
        EXPECT_EQ(splitTags(QString::fromUtf8(stored)), tags) << stored;
        EXPECT_EQ(names.internList(stored), tags) << stored;
    }
    // Tags are joined with a bare comma and no space, and an empty list joins to an empty string.
    EXPECT_EQ(joinTags({QStringLiteral("AI"), QStringLiteral("machine learning")}),
              QStringLiteral("AI,machine learning"));
    EXPECT_EQ(joinTags({}), QString());
}

} // namespace
} // namespace brevora
