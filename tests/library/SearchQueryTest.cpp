#include "library/SearchQuery.h"

#include <gtest/gtest.h>

using namespace brevora;

namespace {

using Term = SearchQuery::Term;

SearchQuery words(std::vector<Term> required, std::vector<Term> excluded = {})
{
    SearchQuery query;
    query.required = std::move(required);
    query.excluded = std::move(excluded);
    return query;
}

} // namespace

TEST(SearchQuery, ParsesEachFormAndFallsBackToPlainWords)
{
    const auto narrowed = [](QStringList sites, QStringList tags, QStringList categories, bool favorites,
                             std::vector<Term> required = {}) {
        SearchQuery query = words(std::move(required));
        query.sites = std::move(sites);
        query.tags = std::move(tags);
        query.categories = std::move(categories);
        query.favoritesOnly = favorites;
        return query;
    };
    const struct
    {
        QString typed;
        SearchQuery expected;
    } cases[] = {
        {QStringLiteral("  gun   laws "), words({{QStringLiteral("gun")}, {QStringLiteral("laws")}})},
        {QStringLiteral("econ*"), words({{QStringLiteral("econ"), true}})},
        {QStringLiteral("econ**"), words({{QStringLiteral("econ"), true}})},
        {QStringLiteral("\"gun safety laws\" obama"),
         words({{QStringLiteral("gun safety laws")}, {QStringLiteral("obama")}})},
        {QStringLiteral("\"gun safe\"*"), words({{QStringLiteral("gun safe"), true}})},
        {QStringLiteral("obama -sudan -\"trade deal\""),
         words({{QStringLiteral("obama")}}, {{QStringLiteral("sudan")}, {QStringLiteral("trade deal")}})},
        {QStringLiteral("site:WWW.NYTimes.com tag:\"Machine Learning\" category:Science is:favorite x"),
         narrowed({QStringLiteral("nytimes.com")}, {QStringLiteral("machine learning")},
                  {QStringLiteral("science")}, true, {{QStringLiteral("x")}})},
        {QStringLiteral("is:favourite"), narrowed({}, {}, {}, true)},
        // What is not understood is searched as the words it holds.
        {QStringLiteral("is:unread"), words({{QStringLiteral("is:unread")}})},
        {QStringLiteral("site:"), words({{QStringLiteral("site:")}})},
        {QStringLiteral("\"site:example.com\""), words({{QStringLiteral("site:example.com")}})},
        {QStringLiteral("-site:example.com"), words({}, {{QStringLiteral("site:example.com")}})},
        {QStringLiteral("title:obama NEAR(a b) OR"), words({{QStringLiteral("title:obama")},
                                                            {QStringLiteral("NEAR(a")},
                                                            {QStringLiteral("b)")},
                                                            {QStringLiteral("OR")}})},
        {QStringLiteral("\"unclosed phrase"), words({{QStringLiteral("unclosed phrase")}})},
        // Punctuation alone is no word.
        {QStringLiteral("- * \" \"\" -- ... ?"), words({})},
        {QString(), words({})},
        {QStringLiteral("obama") + QChar(0) + QStringLiteral("sudan\x1d\tx"),
         words({{QStringLiteral("obama")}, {QStringLiteral("sudan")}, {QStringLiteral("x")}})},
        // A lone Chinese or Japanese character is a prefix of the pairs it stands in.
        {QStringLiteral("東"), words({{QStringLiteral("東"), true}})},
        {QStringLiteral("東京"), words({{QStringLiteral("東京")}})},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SearchQuery::parse(c.typed), c.expected) << c.typed.toStdString();
    }
}

TEST(SearchQuery, EveryWordReachesTheMatchQuotedSoNothingTypedChangesItsShape)
{
    const SearchQuery query = SearchQuery::parse(QStringLiteral("econ* \"x y\" -c -d* e\"\"f"));
    EXPECT_EQ(query.requiredExpression(), QStringLiteral("\"econ\" * AND \"x y\" AND \"ef\""));
    EXPECT_EQ(query.excludedExpression(), QStringLiteral("\"c\" OR \"d\" *"));
    EXPECT_EQ(SearchQuery::parse(QStringLiteral("tag:x")).requiredExpression(), std::nullopt);
    EXPECT_TRUE(SearchQuery::parse(QStringLiteral("  ")).isEmpty());
    EXPECT_FALSE(SearchQuery::parse(QStringLiteral("is:favorite")).isEmpty());
}
