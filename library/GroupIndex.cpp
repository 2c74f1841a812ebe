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

qsizetype indexIn(std::span<const QString> names, const QString &name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : qsizetype(found - names.begin());
}

} // namespace

GroupIndex::GroupIndex(NamesOf namesOf, QStringList fixedNames)
    : m_namesOf(namesOf), m_fixedNames(std::move(fixedNames))
{
    clear();
}

void GroupIndex::clear()
{
    m_groups.clear();
    m_order = m_fixedNames;
    for (const QString &name : std::as_const(m_fixedNames)) {
        m_groups.insert(name, ArticleList{});
    }
}

ArticleGrouping GroupIndex::grouping() const
{
    ArticleGrouping grouping;
    grouping.reserve(size_t(m_order.size()));
    for (const QString &name : m_order) {
        grouping.insert({name, m_groups.value(name)});
    }
    return grouping;
}

void GroupIndex::append(const ArticleEntryRef &entry)
{
    for (const QString &name : m_namesOf(*entry)) {
        auto group = m_groups.find(name);
        if (group == m_groups.end()) {
            group = m_groups.insert(name, ArticleList{});
            m_order.append(name);
        }
        group->append(entry);
    }
}

void GroupIndex::appendAll(std::span<const ArticleEntryRef> entries)
{
    // Each name gets a number in the order it is first met; a name shared by many articles is recognised by
    // its shared text before its content is hashed.
    QHash<const QChar *, qsizetype> numberByText;
    QHash<QString, qsizetype> numberByName;
    QStringList namesInOrder;
    std::vector<qsizetype> counts;
    std::vector<qsizetype> numbers;
    numbers.reserve(entries.size() * 2);
    for (const ArticleEntryRef &entry : entries) {
        for (const QString &name : m_namesOf(*entry)) {
            auto known = numberByText.constFind(name.constData());
            if (known == numberByText.constEnd()) {
                auto byName = numberByName.constFind(name);
                if (byName == numberByName.constEnd()) {
                    byName = numberByName.insert(name, namesInOrder.size());
                    namesInOrder.append(name);
                    counts.push_back(0);
                }
                known = numberByText.insert(name.constData(), *byName);
            }
            ++counts[size_t(*known)];
            numbers.push_back(*known);
        }
    }
    for (const QString &name : std::as_const(namesInOrder)) {
        if (!m_groups.contains(name)) {
            m_groups.insert(name, ArticleList{});
            m_order.append(name);
        }
    }
    // No group is added from here on, so the lists stay where they are.
    std::vector<ArticleList *> lists;
    lists.reserve(size_t(namesInOrder.size()));
    for (qsizetype number = 0; number < namesInOrder.size(); ++number) {
        ArticleList &articles = m_groups[namesInOrder.at(number)];
        articles.reserve(articles.size() + counts[size_t(number)]);
        lists.push_back(&articles);
    }
    auto number = numbers.cbegin();
    for (const ArticleEntryRef &entry : entries) {
        for (qsizetype count = qsizetype(m_namesOf(*entry).size()); count > 0; --count) {
            lists[size_t(*number++)]->append(entry);
        }
    }
}

void GroupIndex::insert(const ArticleEntryRef &entry)
{
    const std::span<const QString> names = m_namesOf(*entry);
    for (qsizetype slot = 0; slot < qsizetype(names.size()); ++slot) {
        const QString &name = names[size_t(slot)];
        if (indexIn(names, name) != slot) {
            continue; // a repeated name was filed with its first occurrence
        }
        auto group = m_groups.find(name);
        const bool isNew = group == m_groups.end();
        if (isNew) {
            group = m_groups.insert(name, ArticleList{});
            m_order.append(name);
        }
        ArticleList &articles = *group;
        const auto at = std::upper_bound(articles.cbegin(), articles.cend(), entry->position, positionAfter);
        const auto index = at - articles.cbegin();
        articles.insert(index, std::count(names.begin(), names.end(), name), entry);
        if (isNew || index == 0) {
            place(name);
        }
    }
}

void GroupIndex::remove(const ArticleEntryRef &entry)
{
    const std::span<const QString> names = m_namesOf(*entry);
    for (qsizetype slot = 0; slot < qsizetype(names.size()); ++slot) {
        const QString &name = names[size_t(slot)];
        if (indexIn(names, name) != slot) {
            continue;
        }
        auto group = m_groups.find(name);
        if (group == m_groups.end()) {
            continue;
        }
        ArticleList &articles = *group;
        const auto first =
            std::lower_bound(articles.cbegin(), articles.cend(), entry->position, positionBefore);
        const auto last = std::upper_bound(first, articles.cend(), entry->position, positionAfter);
        const auto index = first - articles.cbegin();
        if (first == last) {
            continue;
        }
        articles.remove(index, last - first);
        if (articles.isEmpty() && !isFixed(name)) {
            m_groups.erase(group);
            m_order.removeAt(m_order.indexOf(name));
        } else if (index == 0) {
            place(name);
        }
    }
}

GroupIndex::Rank GroupIndex::rankOf(const QString &name, const ArticleList &articles) const
{
    const ArticleEntry &first = *articles.constFirst();
    return {first.position, indexIn(m_namesOf(first), name)};
}

void GroupIndex::place(const QString &name)
{
    if (isFixed(name)) {
        return;
    }
    m_order.removeAt(m_order.lastIndexOf(name));
    const Rank rank = rankOf(name, m_groups.value(name));

    // Names after the fixed ones are ordered by the rank of their first article.
    qsizetype low = m_fixedNames.size();
    qsizetype high = m_order.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const QString &other = m_order.at(middle);
        if (rankOf(other, m_groups.value(other)) < rank) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    m_order.insert(low, name);
}

} // namespace brevora
