#pragma once

#include "library/ArticleEntry.h"

#include <QHash>
#include <QStringList>

#include <compare>
#include <span>

namespace brevora {

// Articles filed under names (a site, a category, tags), kept exactly as one pass over all live articles in
// insertion order would file them, while adding or removing one article costs about the size of the groups it
// touches instead of the size of the library.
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
    struct Rank
    {
        qint64 position;
        qsizetype slot;
        auto operator<=>(const Rank &) const = default;
    };

    Rank rankOf(const QString &name, const ArticleList &articles) const;
    // Moves a name whose first article changed to the place its rank gives it.
    void place(const QString &name);
    bool isFixed(const QString &name) const { return m_fixedNames.contains(name); }

    NamesOf m_namesOf;
    QStringList m_fixedNames;
    QHash<QString, ArticleList> m_groups;
    // The names in grouping order: the fixed ones, then by the rank of their first article.
    QStringList m_order;
};

} // namespace brevora
