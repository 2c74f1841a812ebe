#include "library/GroupIndex.h"

#include <algorithm>

namespace brevora {

namespace {

bool positionBefore(const ArticleEntryRef &entry, qint64 position)
{
    return entry->position < position;
}

bool positionAfter(qint64 position, const ArticleEntryRef &entry)
{
    return position < entry->position;
}

} // namespace

GroupIndex::GroupIndex(NamesOf namesOf, QStringList fixedNames)
    : m_namesOf(std::move(namesOf)), m_fixedNames(std::move(fixedNames))
{
    clear();
}

void GroupIndex::clear()
{
    m_groups.clear();
    for (const QString &name : std::as_const(m_fixedNames)) {
        m_groups.insert({name, ArticleList{}});
    }
}

void GroupIndex::append(const ArticleEntryRef &entry)
{
    for (const QString &name : m_namesOf(*entry)) {
        m_groups[name].append(entry);
    }
}

void GroupIndex::insert(const ArticleEntryRef &entry)
{
    const QStringList names = m_namesOf(*entry);
    for (qsizetype slot = 0; slot < names.size(); ++slot) {
        const QString &name = names.at(slot);
        if (names.indexOf(name) != slot) {
            continue; // a repeated name was filed with its first occurrence
        }
        const auto copies = names.count(name);
        auto [group, isNew] = m_groups.try_emplace(name);
        ArticleList &articles = group.value();
        const auto at = std::upper_bound(articles.cbegin(), articles.cend(), entry->position, positionAfter);
        const auto index = at - articles.cbegin();
        articles.insert(index, copies, entry);
        if (isNew || index == 0) {
            place(name);
        }
    }
}

void GroupIndex::remove(const ArticleEntryRef &entry)
{
    const QStringList names = m_namesOf(*entry);
    for (qsizetype slot = 0; slot < names.size(); ++slot) {
        const QString &name = names.at(slot);
        if (names.indexOf(name) != slot) {
            continue;
        }
        auto group = m_groups.find(name);
        if (group == m_groups.end()) {
            continue;
        }
        ArticleList &articles = group.value();
        const auto first = std::lower_bound(articles.cbegin(), articles.cend(), entry->position, positionBefore);
        const auto last = std::upper_bound(first, articles.cend(), entry->position, positionAfter);
        const auto index = first - articles.cbegin();
        if (first == last) {
            continue;
        }
        articles.remove(index, last - first);
        if (articles.isEmpty() && !isFixed(name)) {
            m_groups.erase(group);
        } else if (index == 0 && !isFixed(name)) {
            place(name);
        }
    }
}

GroupIndex::Rank GroupIndex::rankOf(const QString &name, const ArticleList &articles) const
{
    const ArticleEntry &first = *articles.constFirst();
    return {first.position, m_namesOf(first).indexOf(name)};
}

void GroupIndex::place(const QString &name)
{
    if (isFixed(name)) {
        return;
    }
    auto found = m_groups.find(name);
    ArticleList articles = std::move(found.value());
    m_groups.erase(found);
    const Rank rank = rankOf(name, articles);

    // Names after the fixed ones are ordered by the rank of their first article.
    qsizetype low = m_fixedNames.size();
    qsizetype high = qsizetype(m_groups.size());
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const auto &[otherName, otherArticles] = *m_groups.nth(size_t(middle));
        if (rankOf(otherName, otherArticles) < rank) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    m_groups.insert_at_position(m_groups.nth(size_t(low)), {name, std::move(articles)});
}

} // namespace brevora
