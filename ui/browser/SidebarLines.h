#pragma once

#include "ui/browser/SidebarRow.h"

#include <functional>
#include <vector>

namespace brevora {

// The sidebar's lines, replaced by a next list in runs of removed and inserted lines, each announced as it is
// made. When both lists come from the same layout of the tree, every line has a fixed place in the tree's
// order (family, group, article), so the two lists merge like sorted lists: no line moves, and the whole
// replacement takes time in proportion to the lines, however many runs there are. While the runs are made,
// the lines not reached yet are read from the current list and the rest from the next one, so a view asking
// between two announcements sees the list as the announcements so far describe it.
class SidebarLines
{
public:
    struct Announcements
    {
        std::function<void(int first, int last)> beginRemove;
        std::function<void()> endRemove;
        std::function<void(int first, int last)> beginInsert;
        std::function<void()> endInsert;
        std::function<void(int from, int to)> beginMove;
        std::function<void()> endMove;
    };

    int size() const { return m_replacing ? m_reached + int(m_done.size()) : int(m_rows.size()); }
    const SidebarRow &at(int row) const
    {
        if (!m_replacing || row < m_reached) {
            return m_rows[size_t(row)];
        }
        return m_done[m_done.size() - 1 - size_t(row - m_reached)];
    }
    // The lines; not while a replacement runs.
    const std::vector<SidebarRow> &rows() const { return m_rows; }

    // Whether line a comes before line b in the tree's order.
    static bool before(const SidebarRow &a, const SidebarRow &b);
    // Replaces the lines with next, both in the tree's order of one layout.
    void replaceInOrder(std::vector<SidebarRow> next, const Announcements &announce);
    // Replaces the lines with next, of another layout: lines are told apart by what they show, and may move.
    void replaceByKey(std::vector<SidebarRow> next, const Announcements &announce);

private:
    std::vector<SidebarRow> m_rows;
    bool m_replacing = false;
    // Lines before this place are still those of the current list; after it come the lines done, last first.
    int m_reached = 0;
    std::vector<SidebarRow> m_done;
};

} // namespace brevora
