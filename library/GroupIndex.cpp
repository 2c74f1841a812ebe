/*
 * Keeps, for each name that m_namesOf gives an article, that name's articles sorted by position.
 * It also keeps an order of the non-fixed groups by the Rank of their first article. Fixed names
 * always have a group, even an empty one, and grouping() lists them first in their given order,
 * then the others in m_ranked order. appendAll files a batch by appending, taking its articles to
 * come after all those filed before. insert and remove place or take out single entries by binary
 * search and rerank a group whose first article changed. An article that carries a name several
 * times appears that many times in the name's list.
 */
#include "library/GroupIndex.h"

#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace brevora {

namespace {

// Up to this many names, looking a name up by walking them is cheaper than hashing them.
constexpr size_t fewNames = 16;

// For lower_bound: finds the first entry at or after position.
bool positionBefore(const ArticleEntryRef &entry, qint64 position)
{
    return entry->position < position;
}

// For upper_bound: finds the first entry past position.
bool positionAfter(qint64 position, const ArticleEntryRef &entry)
{
    return position < entry->position;
}

// One distinct name: slot is its first index in the article's names, count how many times it
// occurs there.
struct NameOccurrences
{
    qsizetype slot; // the first
    qsizetype count;
};

// The names of an article once each, in the order of their first places, with how often each occurs.
std::vector<NameOccurrences> distinctNames(std::span<const QString> names)
{
    std::vector<NameOccurrences> distinct;
    distinct.reserve(names.size());
    // Up to fewNames names, each is compared with the distinct ones found so far; e.g. names [a,
    // b, a] give {0, 2} and {1, 1}.
    if (names.size() <= fewNames) {
        for (qsizetype slot = 0; slot < qsizetype(names.size()); ++slot) {
            const auto same =
                std::find_if(distinct.begin(), distinct.end(), [&](const NameOccurrences &seen) {
                    return names[size_t(seen.slot)] == names[size_t(slot)];
                });
            if (same == distinct.end()) {
                distinct.push_back({slot, 1});
            } else {
                ++same->count;
            }
        }
        return distinct;
    }
    // Keyed by views into names, so the table must not outlive the span.
    QHash<QStringView, size_t> placeOf;
    placeOf.reserve(qsizetype(names.size()));
    for (qsizetype slot = 0; slot < qsizetype(names.size()); ++slot) {
        const QStringView name = names[size_t(slot)];
        const auto seen = placeOf.constFind(name);
        if (seen == placeOf.constEnd()) {
            placeOf.insert(name, distinct.size());
            distinct.push_back({slot, 1});
        } else {
            ++distinct[*seen].count;
        }
    }
    return distinct;
}

// Numbers of names found by the address of their shared text: the names of a full read are interned, so
// most are recognised here without hashing their content. Open addressing; the size is a power of two, at
// most half full.
class NumbersByText
{
public:
    // The number of text, or none.
    std::optional<qsizetype> find(const QChar *text) const
    {
        // Probing stops at the matching address or at the first empty slot; the table is never
        // more than half full, so an empty slot is always reached.
        for (size_t slot = slotOf(text);; slot = (slot + 1) & (m_slots.size() - 1)) {
            if (m_slots[slot].text == text) {
                return m_slots[slot].number;
            }
            if (m_slots[slot].text == nullptr) {
                return std::nullopt;
            }
        }
    }

    void insert(const QChar *text, qsizetype number)
    {
        // Grows before an insert would fill more than half: with 64 slots, the 33rd insert first
        // doubles the table to 128.
        if ((m_count + 1) * 2 > m_slots.size()) {
            std::vector<Slot> old(m_slots.size() * 2);
            old.swap(m_slots);
            // The reinserts recount from zero and cannot grow again, since the old entries fill at
            // most a quarter of the doubled table.
            m_count = 0;
            for (const Slot &slot : old) {
                if (slot.text != nullptr) {
                    insert(slot.text, slot.number);
                }
            }
        }
        size_t slot = slotOf(text);
        while (m_slots[slot].text != nullptr) {
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = {text, number};
        ++m_count;
    }

private:
    struct Slot
    {
        const QChar *text = nullptr;
        qsizetype number = 0;
    };

    size_t slotOf(const QChar *text) const
    {
        // Fibonacci hashing: the high bits of the product mix every bit of the address.
        const auto product = std::uintptr_t(text) * std::uintptr_t(0x9E3779B97F4A7C15ULL);
        // The top bits of the product, masked to the power-of-two size, pick the slot.
        return size_t(product >> 40) & (m_slots.size() - 1);
    }

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    size_t m_count = 0;
};

} // namespace

GroupIndex::GroupIndex(NamesOf namesOf, QStringList fixedNames)
    : m_namesOf(namesOf), m_fixedNames(std::move(fixedNames))
{
    // clear is what creates the fixed groups, so a new index starts with them.
    clear();
}

void GroupIndex::clear()
{
    m_groups.clear();
    m_ranked.clear();
    m_slotTables.clear();
    // Fixed names are added back, empty, so they survive a clear.
    for (const QString &name : std::as_const(m_fixedNames)) {
        m_groups.insert(name, Group{});
    }
}

ArticleGrouping GroupIndex::grouping() const
{
    ArticleGrouping grouping;
    grouping.reserve(size_t(m_fixedNames.size()) + m_ranked.size());
    for (const QString &name : m_fixedNames) {
        // Fixed names come first in their given order, then the others in m_ranked order.
        grouping.insert({name, m_groups.value(name).articles});
    }
    for (const auto &[rank, name] : m_ranked) {
        grouping.insert({name, m_groups.value(name).articles});
    }
    return grouping;
}

void GroupIndex::append(const ArticleEntryRef &entry)
{
    // Goes through the batch path, so the entry must come after every article filed before.
    appendAll({&entry, 1});
}

void GroupIndex::appendAll(std::span<const ArticleEntryRef> entries)
{
    // Each name gets a number in the order it is first met; a name shared by many articles is recognised by
    // its shared text before its content is hashed.
    NumbersByText numberByText;
    QHash<QString, qsizetype> numberByName;
    QStringList namesInOrder;
    std::vector<Rank> firstMet;
    std::vector<qsizetype> counts;
    std::vector<qsizetype> numbers;
    numbers.reserve(entries.size() * 2);
    for (const ArticleEntryRef &entry : entries) {
        const std::span<const QString> names = m_namesOf(*entry);
        for (qsizetype slot = 0; slot < qsizetype(names.size()); ++slot) {
            const QString &name = names[size_t(slot)];
            // A name is looked up first by the address of its text; interned names share one, so
            // content is hashed only for addresses not seen before.
            std::optional<qsizetype> known = numberByText.find(name.constData());
            if (!known) {
                auto byName = numberByName.constFind(name);
                if (byName == numberByName.constEnd()) {
                    byName = numberByName.insert(name, namesInOrder.size());
                    namesInOrder.append(name);
                    // The position of the entry and the name's slot in it: the Rank a group that
                    // is new to the index gets.
                    firstMet.push_back({entry->position, slot});
                    counts.push_back(0);
                }
                known = *byName;
                // The address is remembered even when the content was already known, so the next
                // name at that address skips the hash.
                numberByText.insert(name.constData(), *known);
            }
            // Counts let each list reserve its growth once; numbers records every name in order
            // for the second pass.
            ++counts[size_t(*known)];
            numbers.push_back(*known);
        }
    }
    // A name new to the index is ranked where this pass first met it: every article filed before comes
    // first.
    for (qsizetype number = 0; number < namesInOrder.size(); ++number) {
        const QString &name = namesInOrder.at(number);
        // A group that already exists keeps its rank: the batch comes after its articles, so its
        // first article stays the same.
        if (!m_groups.contains(name)) {
            rankGroup(name, *m_groups.insert(name, Group{}), firstMet[size_t(number)]);
        }
    }
    // No group is added from here on, so the lists stay where they are.
    std::vector<ArticleList *> lists;
    lists.reserve(size_t(namesInOrder.size()));
    for (qsizetype number = 0; number < namesInOrder.size(); ++number) {
        ArticleList &articles = m_groups[namesInOrder.at(number)].articles;
        // With the counted growth reserved, the appends below do not reallocate.
        articles.reserve(articles.size() + counts[size_t(number)]);
        lists.push_back(&articles);
    }
    // The second pass walks the entries and their names in the same order as the first, so each
    // name takes the next recorded number.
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
    // Each distinct name is handled once, with all its occurrences inserted together.
    for (const NameOccurrences &occurrences : distinctNames(names)) {
        const QString &name = names[size_t(occurrences.slot)];
        auto group = m_groups.find(name);
        if (group == m_groups.end()) {
            group = m_groups.insert(name, Group{});
        }
        ArticleList &articles = group->articles;
        // upper_bound places the entry after any with an equal position; e.g. positions [3, 7] and
        // position 5 give index 1.
        const auto at = std::upper_bound(articles.cbegin(), articles.cend(), entry->position, positionAfter);
        const auto index = at - articles.cbegin();
        articles.insert(index, occurrences.count, entry);
        // Only a new first article changes the group's rank; a group just created is empty, so its
        // entry lands at index 0 and ranks it here.
        if (index == 0) {
            rankGroup(name, *group, Rank{entry->position, occurrences.slot});
        }
    }
}

void GroupIndex::remove(const ArticleEntryRef &entry)
{
    const std::span<const QString> names = m_namesOf(*entry);
    for (const NameOccurrences &occurrences : distinctNames(names)) {
        const QString &name = names[size_t(occurrences.slot)];
        auto group = m_groups.find(name);
        if (group == m_groups.end()) {
            continue;
        }
        ArticleList &articles = group->articles;
        const auto first =
            std::lower_bound(articles.cbegin(), articles.cend(), entry->position, positionBefore);
        // first to last spans every entry at this position; e.g. positions [3, 5, 5, 9] and
        // position 5 give index 1 and two entries removed.
        const auto last = std::upper_bound(first, articles.cend(), entry->position, positionAfter);
        const auto index = first - articles.cbegin();
        // No entry at this position: nothing is removed and the rank stays.
        if (first == last) {
            continue;
        }
        articles.remove(index, last - first);
        // Removal after the first place leaves the group's first article, and so its rank; fixed
        // groups are neither ranked nor erased.
        if (index > 0 || isFixed(name)) {
            continue;
        }
        // An emptied non-fixed group goes, together with its place in m_ranked.
        if (articles.isEmpty()) {
            m_ranked.erase(*group->rank);
            m_groups.erase(group);
        } else {
            const ArticleEntry &next = *articles.constFirst();
            // The rank follows the new first article: its position and the first slot of the name
            // in it.
            rankGroup(name, *group, Rank{next.position, slotOf(next, name)});
        }
    }
    // The slot table cached under this entry's address is dropped, so a later entry at the same
    // address cannot find it.
    m_slotTables.remove(entry.get());
}

void GroupIndex::rankGroup(const QString &name, Group &group, Rank rank)
{
    // Fixed groups have no rank; grouping() lists them first regardless.
    if (isFixed(name)) {
        return;
    }
    // The old rank is erased first, so each group has only one place in m_ranked.
    if (group.rank) {
        m_ranked.erase(*group.rank);
    }
    group.rank = rank;
    m_ranked.emplace(rank, name);
}

qsizetype GroupIndex::slotOf(const ArticleEntry &entry, const QString &name)
{
    const std::span<const QString> names = m_namesOf(entry);
    // Short lists are searched directly; the first match is the name's first slot.
    if (names.size() <= fewNames) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    }
    auto table = m_slotTables.find(&entry);
    if (table == m_slotTables.end()) {
        QHash<QString, qsizetype> firstSlots;
        firstSlots.reserve(qsizetype(names.size()));
        // Walking backwards lets the earliest slot overwrite later ones; e.g. [a, b, a] leaves a
        // at 0.
        for (qsizetype slot = qsizetype(names.size()) - 1; slot >= 0; --slot) {
            firstSlots.insert(names[size_t(slot)], slot);
        }
        // Long lists get their table built once per entry and cached until remove drops it.
        table = m_slotTables.insert(&entry, std::move(firstSlots));
    }
    return table->value(name);
}

} // namespace brevora
