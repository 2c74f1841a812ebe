/*
 * Builds the sidebar's tree from the store's three groupings and flattens it into lines. layOut
 * gives each distinct article object one slot, in the order it is first met, and has each family's
 * groups refer to those slots. adopt swaps a layout in, hands the old one to a worker to free, and
 * drops the filter and selection because their slot numbers belonged to the old layout. The filter
 * is one byte per slot, handed to every family's list. rows() flattens the tree into heading,
 * group and article lines, and keys() turns those lines into identities that carry over to later
 * layouts.
 */
#include "ui/browser/SidebarTree.h"

#include "base/ReleaseOnWorker.h"

#include <array>
#include <tuple>

namespace brevora {

namespace {

// This order sets the order of the headings in rows() and the order in which the filter and the
// searching state reach the lists.
constexpr std::array families{GroupFamily::category, GroupFamily::site, GroupFamily::tag};

} // namespace

SidebarTree::Layout SidebarTree::layOut(const ArticleGrouping &byCategory, const ArticleGrouping &bySite,
                                        const ArticleGrouping &byTag)
{
    Layout layout;
    QHash<const ArticleEntry *, int> slotOf;
    // An article gets its slot from the first grouping that lists it. For example, an article in
    // category A and on site B is placed by the category pass, and the site pass finds it already
    // in slotOf.
    for (const ArticleGrouping *grouping : {&byCategory, &bySite, &byTag}) {
        for (const auto &[name, articles] : *grouping) {
            for (const ArticleEntryRef &entry : articles) {
                // Keyed by the entry object's address: references to the same object share a slot,
                // while separate objects get separate slots even if their urls are equal.
                if (!slotOf.contains(entry.get())) {
                    slotOf.insert(entry.get(), int(layout.entries.size()));
                    layout.entries.push_back(entry);
                }
            }
        }
    }
    // groupsOf is given slotOf. rows() reads each group's places as these slots when it indexes
    // the filter.
    layout.categories = GroupList::groupsOf(GroupFamily::category, byCategory, slotOf);
    layout.sites = GroupList::groupsOf(GroupFamily::site, bySite, slotOf);
    layout.tags = GroupList::groupsOf(GroupFamily::tag, byTag, slotOf);
    return layout;
}

void SidebarTree::adopt(Layout layout)
{
    // The layout before may hold the last references to entries no longer listed: freeing them is left to a
    // worker.
    auto before = std::tuple(std::move(m_entries), m_categories.sharedGroups(), m_sites.sharedGroups(),
                             m_tags.sharedGroups());
    // Copies of the tree made before this keep pointing at the old vector, because m_entries is
    // replaced rather than changed.
    m_entries = std::make_shared<const std::vector<ArticleEntryRef>>(std::move(layout.entries));
    m_categories.setGroups(std::move(layout.categories));
    m_sites.setGroups(std::move(layout.sites));
    m_tags.setGroups(std::move(layout.tags));
    // Runs only after the new groups are set, so the old references in the tuple are the only ones
    // left to free.
    releaseOnWorker(std::move(before));
    // The filter marks and the selected slot are numbered by the old slots, which may now belong
    // to other articles, so both are cleared.
    m_kept.reset();
    m_selectedSlot = -1;
    // Lines made before this have places in the old layout and are told apart by the older number.
    ++m_layoutVersion;
}

GroupList &SidebarTree::list(GroupFamily family)
{
    // Any value not matched by a case falls through to the tags.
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
    // The const overload reuses the non-const one. list() only picks a member and changes nothing.
    return const_cast<SidebarTree *>(this)->list(family);
}

const BrowserGroup &SidebarTree::groupOf(const SidebarRow &row) const
{
    // Does no bounds check. holds() tells whether row.group is in range.
    return list(row.family).groups()[size_t(row.group)];
}

bool SidebarTree::holds(const SidebarRow &row) const
{
    // A heading line carries no group (group -1), so it fits any layout.
    if (row.kind == SidebarRow::headerLine) {
        return true;
    }
    const std::vector<BrowserGroup> &groups = list(row.family).groups();
    if (row.group < 0 || size_t(row.group) >= groups.size()) {
        return false;
    }
    // A group line needs only its group in range. An article line also needs its article index
    // within that group's articles.
    return row.kind == SidebarRow::groupLine ||
           (row.article >= 0 && row.article < groups[size_t(row.group)].articles.size());
}

void SidebarTree::applyFilter(std::optional<std::vector<uint8_t>> kept)
{
    m_kept = std::move(kept);
    for (const GroupFamily family : families) {
        // Each list gets the marks, or null when there is no filter, meaning every article is
        // kept.
        list(family).applyFilter(m_kept ? &*m_kept : nullptr);
    }
}

void SidebarTree::setSearching(bool searching)
{
    for (const GroupFamily family : families) {
        list(family).setSearching(searching);
    }
}

// Every member of planned replaces this tree's, including the layout and version. Only the
// selected slot is carried over.
void SidebarTree::takeFilterOf(SidebarTree planned)
{
    const int selected = m_selectedSlot;
    *this = std::move(planned);
    m_selectedSlot = selected;
}

void SidebarTree::setSelectedUrl(const QString &url)
{
    // Cleared first, so an empty or unlisted url leaves nothing selected. Otherwise the lowest
    // slot with that url wins.
    m_selectedSlot = -1;
    if (url.isEmpty()) {
        return;
    }
    const std::vector<ArticleEntryRef> &entries = *m_entries;
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        if (entries[slot]->url == url) {
            m_selectedSlot = int(slot);
            return;
        }
    }
}

bool SidebarTree::holdsSelection(const SidebarRow &row) const
{
    // A selected article that the filter drops marks no group.
    if (row.kind != SidebarRow::groupLine || m_selectedSlot < 0 ||
        (m_kept && (*m_kept)[size_t(m_selectedSlot)] == 0)) {
        return false;
    }
    const BrowserGroup &group = groupOf(row);
    // An expanded group shows the article's own line, so its group line does not also mark it.
    if (list(row.family).isExpanded(group.name)) {
        return false;
    }
    const ArticleEntry &selected = *(*m_entries)[size_t(m_selectedSlot)];
    switch (row.family) {
    case GroupFamily::category:
        return selected.category == group.name;
    case GroupFamily::site:
        return selected.site == group.name;
    case GroupFamily::tag:
        // A category or site group matches on one field, but an article can carry many tags.
        return selected.tags.contains(group.name);
    }
    return false;
}

std::vector<SidebarRow> SidebarTree::rows() const
{
    std::vector<SidebarRow> rows;
    // The first pass only counts lines so the vector is allocated once. For example, one family
    // with two shown groups, one expanded with count 3, gives 1 + (1 + 3) = 5 lines, plus the
    // heading added at reserve.
    size_t lines = 0;
    for (const GroupFamily family : families) {
        const GroupList &groups = list(family);
        for (const GroupList::Shown &shown : groups.shown()) {
            const bool open = groups.isExpanded(groups.groups()[size_t(shown.group)].name);
            lines += 1 + (open ? size_t(shown.count) : 0);
        }
    }
    // reserve only sets capacity. The second pass still decides each line, so a count that differs
    // from the kept articles only costs a reallocation.
    rows.reserve(lines + families.size());
    for (const GroupFamily family : families) {
        const GroupList &groups = list(family);
        rows.push_back(SidebarRow{SidebarRow::headerLine, family, -1, 0, -1});
        for (const GroupList::Shown &shown : groups.shown()) {
            const BrowserGroup &group = groups.groups()[size_t(shown.group)];
            rows.push_back(SidebarRow{SidebarRow::groupLine, family, shown.group, shown.count, -1});
            if (!groups.isExpanded(group.name)) {
                continue;
            }
            // The article index is a position in places here, and a position in articles in keys()
            // and entryOf().
            const int *places = group.places.data();
            const int articles = int(group.places.size());
            for (int article = 0; article < articles; ++article) {
                const int slot = places[article];
                // Without a filter every place is shown, even a negative slot. With one, a
                // negative slot is skipped before it can index the marks.
                if (!m_kept || (slot >= 0 && (*m_kept)[size_t(slot)] != 0)) {
                    rows.push_back(SidebarRow{SidebarRow::articleLine, family, shown.group, 0, article});
                }
            }
        }
    }
    return rows;
}

std::vector<SidebarRow::Key> SidebarTree::keys(const std::vector<SidebarRow> &rows) const
{
    std::vector<SidebarRow::Key> keys;
    keys.reserve(rows.size());
    // The lines of a group follow its own line, so the repeats are counted per group.
    QHash<const ArticleEntry *, int> repeats;
    // Expects rows in rows() order, because the repeat counts are reset at each group line.
    for (const SidebarRow &row : rows) {
        switch (row.kind) {
        case SidebarRow::headerLine:
            keys.push_back({row.kind, row.family, {}, {}, 0});
            break;
        case SidebarRow::groupLine:
            keys.push_back({row.kind, row.family, groupOf(row).name, {}, 0});
            repeats.clear();
            break;
        case SidebarRow::articleLine: {
            const BrowserGroup &group = groupOf(row);
            const ArticleEntryRef &entry = group.articles[qsizetype(row.article)];
            // Only tag groups can list the same entry more than once. If an entry appears twice in
            // tag x, its keys are (x, url, 0) and (x, url, 1). Other families always use 0.
            const int repeat = row.family == GroupFamily::tag ? repeats[entry.get()]++ : 0;
            keys.push_back({row.kind, row.family, group.name, entry->url, repeat});
            break;
        }
        }
    }
    return keys;
}

} // namespace brevora
