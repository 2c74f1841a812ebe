#pragma once

#include "ui/browser/GroupList.h"
#include "ui/browser/SidebarRow.h"

#include <QHash>

#include <optional>
#include <vector>

namespace brevora {

// The library as the sidebar holds it: every listed article once, at a slot the groups refer to; the three
// families of groups with the expansion of each; which slots the filter keeps; and which slot holds the
// selected article. Flattened, it gives the sidebar's lines. A copy shares the layout, so it is cheap to
// make.
class SidebarTree
{
public:
    // What the tree makes of the store's three groupings: every listed article at its slot and each
    // family's groups. The costly part of taking in groupings, so any thread: the sidebar lays out on a
    // worker and only adopts the layout on the GUI thread.
    struct Layout
    {
        std::vector<ArticleEntryRef> entries;
        std::vector<BrowserGroup> categories;
        std::vector<BrowserGroup> sites;
        std::vector<BrowserGroup> tags;
    };
    static Layout layOut(const ArticleGrouping &byCategory, const ArticleGrouping &bySite,
                         const ArticleGrouping &byTag);
    // Takes in a layout; the expansion of every group name stays.
    void adopt(Layout layout);
    // Counts the layouts adopted: lines of the same layout can be compared by their place in the tree.
    quint64 layoutVersion() const { return m_layoutVersion; }
    void setGroupings(const ArticleGrouping &byCategory, const ArticleGrouping &bySite,
                      const ArticleGrouping &byTag)
    {
        adopt(layOut(byCategory, bySite, byTag));
    }
    const std::vector<ArticleEntryRef> &entries() const { return *m_entries; }
    const std::shared_ptr<const std::vector<ArticleEntryRef>> &sharedEntries() const { return m_entries; }

    GroupList &list(GroupFamily family);
    const GroupList &list(GroupFamily family) const;
    const BrowserGroup &groupOf(const SidebarRow &row) const;
    // The line's group and article are places in this layout.
    bool holds(const SidebarRow &row) const;
    // The article an article line shows.
    const ArticleEntry &entryOf(const SidebarRow &row) const
    {
        return *groupOf(row).articles[qsizetype(row.article)];
    }

    // Narrows every family to the slots marked in kept; without marks every article is kept.
    void applyFilter(std::optional<std::vector<uint8_t>> kept);
    // While a search runs, groups show expanded until the person closes them; afterwards each is as before.
    void setSearching(bool searching);
    // Takes the filter and the expansion of a copy of this tree of the same layout; the selection stays.
    void takeFilterOf(SidebarTree planned);
    // The listed article at url becomes the selected one; none when url is empty or not listed.
    void setSelectedUrl(const QString &url);
    // The row is a collapsed group listing the selected article, and the filter keeps that article.
    bool holdsSelection(const SidebarRow &row) const;

    // Each family's heading, then its shown groups, each expanded one followed by its kept articles.
    std::vector<SidebarRow> rows() const;
    // What each of rows shows, which outlasts this layout; rows must be lines of it in the tree's order.
    std::vector<SidebarRow::Key> keys(const std::vector<SidebarRow> &rows) const;

private:
    // Shared with the copies the lines are planned on.
    std::shared_ptr<const std::vector<ArticleEntryRef>> m_entries =
        std::make_shared<const std::vector<ArticleEntryRef>>();
    CategoryList m_categories;
    SiteList m_sites;
    TagList m_tags;
    std::optional<std::vector<uint8_t>> m_kept;
    int m_selectedSlot = -1;
    quint64 m_layoutVersion = 0;
};

} // namespace brevora
