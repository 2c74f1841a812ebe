#pragma once

#include "library/ArticleEntry.h"

#include <QHash>
#include <QStringList>

#include <compare>
#include <map>
#include <optional>
#include <span>

namespace brevora {

// Articles filed under names (a site, a category, tags), kept exactly as one pass over all live articles in
// insertion order would file them. Filing or unfiling one article with k names costs O(k log n) for n names,
// besides copying the lists of the groups it touches that a published grouping still shares.
class GroupIndex
{
public:
    // The names an article is filed under, in order; a name may repeat. The span lies in the entry.
    using NamesOf = std::span<const QString> (*)(const ArticleEntry &);

    // fixedNames lead the grouping in this order and stay even when empty.
    explicit GroupIndex(NamesOf namesOf, QStringList fixedNames = {});

    void clear();
    // Files an article that comes after every article already filed.
    void append(const ArticleEntryRef &entry);
    // Files articles, in this order, that come after every article already filed: the same as appending
    // them one by one, with each group's list grown once.
    void appendAll(std::span<const ArticleEntryRef> entries);
    // Files an article at the place its position gives it.
    void insert(const ArticleEntryRef &entry);
    void remove(const ArticleEntryRef &entry);

    // The grouping as a new ordered dictionary sharing the article lists.
    ArticleGrouping grouping() const;

private:
    // Where a name is first met in a pass over the articles: its first article's position, then the
    // name's first place among that article's names.
    struct Rank
    {
        qint64 position;
        qsizetype slot;
        auto operator<=>(const Rank &) const = default;
    };
    struct Group
    {
        ArticleList articles;
        // Of the first article; none for a fixed name, which keeps its place.
        std::optional<Rank> rank;
    };

    // A group has a new first article: the name moves to the rank it gives.
    void rankGroup(const QString &name, Group &group, Rank rank);
    // The first place of name among the names of an article filed here.
    qsizetype slotOf(const ArticleEntry &entry, const QString &name);
    bool isFixed(const QString &name) const { return m_fixedNames.contains(name); }

    NamesOf m_namesOf;
    QStringList m_fixedNames;
    QHash<QString, Group> m_groups;
    // The names after the fixed ones, in grouping order.
    std::map<Rank, QString> m_ranked;
    // The first place of each name in articles with many names, made when a group comes to start with such
    // an article; kept while the article is filed.
    QHash<const ArticleEntry *, QHash<QString, qsizetype>> m_slotTables;
};

} // namespace brevora
