#include "ui/browser/SidebarTree.h"

#include <array>

namespace brevora {

namespace {

constexpr std::array families{GroupFamily::category, GroupFamily::site, GroupFamily::tag};

} // namespace

SidebarTree::Layout SidebarTree::layOut(const ArticleGrouping &byCategory, const ArticleGrouping &bySite,
                                        const ArticleGrouping &byTag)
{
    Layout layout;
    QHash<const ArticleEntry *, int> slotOf;
    for (const ArticleGrouping *grouping : {&byCategory, &bySite, &byTag}) {
        for (const auto &[name, articles] : *grouping) {
            for (const ArticleEntryRef &entry : articles) {
                if (!slotOf.contains(entry.get())) {
                    slotOf.insert(entry.get(), int(layout.entries.size()));
                    layout.entries.push_back(entry);
                }
            }
        }
    }
    layout.categories = GroupList::groupsOf(GroupFamily::category, byCategory, slotOf);
    layout.sites = GroupList::groupsOf(GroupFamily::site, bySite, slotOf);
    layout.tags = GroupList::groupsOf(GroupFamily::tag, byTag, slotOf);
    return layout;
}

void SidebarTree::adopt(Layout layout)
{
    m_entries = std::move(layout.entries);
    m_categories.setGroups(std::move(layout.categories));
    m_sites.setGroups(std::move(layout.sites));
    m_tags.setGroups(std::move(layout.tags));
    m_kept.reset();
    m_selectedSlot = -1;
    ++m_layoutVersion;
}

GroupList &SidebarTree::list(GroupFamily family)
{
    switch (family) {
    case GroupFamily::category:
        return m_categories;
    case GroupFamily::site:
        return m_sites;
    case GroupFamily::tag:
        break;
    }
    return m_tags;
}

const GroupList &SidebarTree::list(GroupFamily family) const
{
    return const_cast<SidebarTree *>(this)->list(family);
}

const BrowserGroup &SidebarTree::groupOf(const SidebarRow &row) const
{
    return list(row.family).groups()[size_t(row.group)];
}

void SidebarTree::applyFilter(std::optional<std::vector<uint8_t>> kept)
{
    m_kept = std::move(kept);
    for (const GroupFamily family : families) {
        list(family).applyFilter(m_kept ? &*m_kept : nullptr);
    }
}

void SidebarTree::setSearching(bool searching)
{
    for (const GroupFamily family : families) {
        list(family).setSearching(searching);
    }
}

void SidebarTree::setSelectedUrl(const QString &url)
{
    m_selectedSlot = -1;
    if (url.isEmpty()) {
        return;
    }
    for (size_t slot = 0; slot < m_entries.size(); ++slot) {
        if (m_entries[slot]->url == url) {
            m_selectedSlot = int(slot);
            return;
        }
    }
}

bool SidebarTree::holdsSelection(const SidebarRow &row) const
{
    if (row.kind != SidebarRow::groupLine || m_selectedSlot < 0 ||
        (m_kept && (*m_kept)[size_t(m_selectedSlot)] == 0)) {
        return false;
    }
    const BrowserGroup &group = groupOf(row);
    if (list(row.family).isExpanded(group.name)) {
        return false;
    }
    const ArticleEntry &selected = *m_entries[size_t(m_selectedSlot)];
    switch (row.family) {
    case GroupFamily::category:
        return selected.category == group.name;
    case GroupFamily::site:
        return selected.site == group.name;
    case GroupFamily::tag:
        return selected.tags.contains(group.name);
    }
    return false;
}

std::vector<SidebarRow> SidebarTree::rows() const
{
    std::vector<SidebarRow> rows;
    for (const GroupFamily family : families) {
        const GroupList &groups = list(family);
        rows.push_back(SidebarRow{
            SidebarRow::headerLine, family, -1, 0, {}, {SidebarRow::headerLine, family, {}, {}, 0}});
        for (const GroupList::Shown &shown : groups.shown()) {
            const BrowserGroup &group = groups.groups()[size_t(shown.group)];
            rows.push_back(SidebarRow{SidebarRow::groupLine,
                                      family,
                                      shown.group,
                                      shown.count,
                                      {},
                                      {SidebarRow::groupLine, family, group.name, {}, 0}});
            if (!groups.isExpanded(group.name)) {
                continue;
            }
            QHash<const ArticleEntry *, int> repeats;
            for (size_t i = 0; i < group.places.size(); ++i) {
                const int slot = group.places[i];
                if (m_kept && (slot < 0 || (*m_kept)[size_t(slot)] == 0)) {
                    continue;
                }
                const ArticleEntryRef &entry = group.articles[qsizetype(i)];
                const int repeat = family == GroupFamily::tag ? repeats[entry.get()]++ : 0;
                rows.push_back(SidebarRow{SidebarRow::articleLine,
                                          family,
                                          shown.group,
                                          0,
                                          entry,
                                          {SidebarRow::articleLine, family, group.name, entry->url, repeat},
                                          int(i)});
            }
        }
    }
    return rows;
}

} // namespace brevora
