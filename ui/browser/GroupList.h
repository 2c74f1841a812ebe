#pragma once

#include "library/ArticleEntry.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brevora {

enum class GroupFamily : std::uint8_t
{
    category,
    site,
    tag
};

// One group of a family as the sidebar holds it: a fresh id, the name (category, host or tag), its articles,
// and each article's place in the sidebar's list of all articles, so filtering can count without lookups.
struct BrowserGroup
{
    QUuid id;
    QString name;
    ArticleList articles;
    std::vector<int> places;
};

// The groups of one family (categories, sites or tags) with the expansion the person gave each group name.
// The three families share this: they differ only in how a grouping becomes groups (sites by name, tags keep
// those with two or more articles, most articles first) and in their labels.
class GroupList
{
public:
    struct Shown
    {
        int group;
        int count;
    };

    explicit GroupList(GroupFamily family) : m_family(family) {}

    GroupFamily family() const { return m_family; }

    // The groups a family makes of a delivered grouping, in their order; slotOf gives each article's place.
    // Any thread: the sidebar makes them on a worker.
    static std::vector<BrowserGroup> groupsOf(GroupFamily family, const ArticleGrouping &grouping,
                                              const QHash<const ArticleEntry *, int> &slotOf);
    // Replaces the groups with those made of a delivered grouping.
    void setGroups(std::vector<BrowserGroup> groups);
    // The same groups, shared with other copies of this list (copies are cheap: the sidebar plans its lines
    // on a copy of its tree).
    void setGroups(std::shared_ptr<const std::vector<BrowserGroup>> groups);
    void setGrouping(const ArticleGrouping &grouping, const QHash<const ArticleEntry *, int> &slotOf)
    {
        setGroups(groupsOf(m_family, grouping, slotOf));
    }
    const std::vector<BrowserGroup> &groups() const { return *m_groups; }
    const std::shared_ptr<const std::vector<BrowserGroup>> &sharedGroups() const { return m_groups; }

    // Narrows every group to the articles whose place is marked in kept (null: everything is kept). Groups
    // left without articles are not shown.
    void applyFilter(const std::vector<uint8_t> *kept);
    const std::vector<Shown> &shown() const { return m_shown; }

    // Expansion is remembered per group name, whether or not the group is shown; every group starts
    // collapsed. While a search runs, every group starts expanded, so its matches show; what the person
    // opens or closes then lasts until the search ends, when each group is back as it was before it.
    bool isExpanded(const QString &name) const
    {
        return m_searching ? m_searchExpandedStates.value(name, true) : m_expandedStates.value(name, false);
    }
    void setExpanded(const QString &name, bool expanded)
    {
        (m_searching ? m_searchExpandedStates : m_expandedStates).insert(name, expanded);
    }
    void setSearching(bool searching);

    // The symbol of a group's label; for a site with an icon address, its icon is shown instead.
    QString symbol() const;
    bool acceptsDrop() const { return m_family == GroupFamily::category; }
    // Article lines of category groups can be dragged onto another category.
    bool articlesAreMovable() const { return m_family == GroupFamily::category; }

private:
    GroupFamily m_family;
    std::shared_ptr<const std::vector<BrowserGroup>> m_groups = std::make_shared<std::vector<BrowserGroup>>();
    std::vector<Shown> m_shown;
    QHash<QString, bool> m_expandedStates;
    bool m_searching = false;
    QHash<QString, bool> m_searchExpandedStates;
};

class CategoryList : public GroupList
{
public:
    CategoryList() : GroupList(GroupFamily::category) {}
};

class SiteList : public GroupList
{
public:
    SiteList() : GroupList(GroupFamily::site) {}
};

class TagList : public GroupList
{
public:
    TagList() : GroupList(GroupFamily::tag) {}
};

// The address of a site's icon: the scheme and host of its first article's address, or "https://" and the
// site's host when that address has no scheme or host; none when the result is not an address with a host.
std::optional<QUrl> siteIconAddress(const QString &host, const ArticleList &articles);

} // namespace brevora
