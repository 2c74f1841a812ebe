/*
 * Compares and keys sidebar panels. Equality first requires the same variant case, then compares
 * the payloads with the sameGroup overload for that type. Group cases compare id, name field and
 * article lists entry by entry, while an article compares as a whole value.
 */
#include "ui/common/Panel.h"

#include <algorithm>

namespace brevora {

namespace {

bool sameArticles(const ArticleList &left, const ArticleList &right)
{
    // Both ranges are passed, so lists of different length are unequal. Two entries match when
    // they are the same pointer (including both null), or both are non-null with equal pointees;
    // one null and one set never match.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const ArticleEntryRef &a, const ArticleEntryRef &b) {
                          return a == b || (a != nullptr && b != nullptr && *a == *b);
                      });
}

bool sameGroup(const Site &left, const Site &right)
{
    return left.id == right.id && left.host == right.host && sameArticles(left.articles, right.articles);
}

bool sameGroup(const Category &left, const Category &right)
{
    return left.id == right.id && left.category == right.category &&
           sameArticles(left.articles, right.articles);
}

bool sameGroup(const Tag &left, const Tag &right)
{
    return left.id == right.id && left.tag == right.tag && sameArticles(left.articles, right.articles);
}

bool sameGroup(const Article &left, const Article &right)
{
    return left == right;
}

} // namespace

QString Panel::key() const
{
    // Each case yields its own identifying text: host, url, category name or tag name.
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Site>) {
                return value.host;
            } else if constexpr (std::is_same_v<T, Article>) {
                return value.url;
            } else if constexpr (std::is_same_v<T, Category>) {
                return value.category;
            } else {
                return value.tag;
            }
        },
        m_value);
}

bool operator==(const Panel &left, const Panel &right)
{
    // This check has to come first, because std::get<T> on the right panel would throw
    // bad_variant_access if the cases differed.
    if (left.m_value.index() != right.m_value.index()) {
        return false;
    }
    return std::visit(
        [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            return sameGroup(value, std::get<T>(right.m_value));
        },
        left.m_value);
}

} // namespace brevora
