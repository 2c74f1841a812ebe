#pragma once

#include "ui/browser/SidebarRow.h"

#include <functional>
#include <memory>
#include <vector>

namespace brevora {

// The sidebar's lines, replaced by a next list in runs of removed and inserted lines, each announced as it is
// made. When both lists come from the same layout of the tree, every line has a fixed place in the tree's
// order (family, group, article), so the two lists merge like sorted lists: no line moves, and the runs are
// found in time in proportion to the lines, on any thread (the sidebar plans them on a worker), and then
// carried out in time in proportion to the runs alone. While the runs are carried out, the lines not reached
// yet are read from the current list and the rest from the next one, so a view asking between two
// announcements sees the list as the announcements so far describe it.
class SidebarLines
{
public:
    using Rows = std::shared_ptr<const std::vector<SidebarRow>>;

    struct Announcements
    {
        std::function<void(int first, int last)> beginRemove;
        std::function<void()> endRemove;
        std::function<void(int first, int last)> beginInsert;
        std::function<void()> endInsert;
        std::function<void(int from, int to)> beginMove;
        std::function<void()> endMove;
    };

    // One run of the way from a current to a next list, made from the end of both. The run is announced when
    // the current list's lines after current, and the next list's after wanted, are done.
    struct Run
    {
        enum Kind : std::uint8_t
        {
            remove, // the current list's lines first..last (last == current)
            insert  // the next list's lines first..last (last == wanted)
        };
        Kind kind;
        int first;
        int last;
        int current;
        int wanted;
    };

    int size() const
    {
        return m_replacing ? m_reached + int(m_next->size()) - m_nextFrom : int(m_rows->size());
    }
    const SidebarRow &at(int row) const
    {
        if (!m_replacing || row < m_reached) {
            return (*m_rows)[size_t(row)];
        }
        return (*m_next)[size_t(m_nextFrom + row - m_reached)];
    }
    // The lines; not while a replacement runs.
    const std::vector<SidebarRow> &rows() const { return *m_rows; }
    const Rows &shared() const { return m_rows; }

    // Whether line a comes before line b in the tree's order.
    static bool before(const SidebarRow &a, const SidebarRow &b) { return order(a) < order(b); }
    // The runs that turn current into next, both in the tree's order of one layout. Any thread.
    static std::vector<Run> plan(const std::vector<SidebarRow> &current, const std::vector<SidebarRow> &next);
    // Replaces the lines with next by the runs planned from the current lines to it.
    void replay(Rows next, const std::vector<Run> &runs, const Announcements &announce);
    // Replaces the lines with next at once, for a model reset.
    void reset(Rows next) { m_rows = std::move(next); }
    // Replaces the lines with next, both in the tree's order of one layout.
    void replaceInOrder(std::vector<SidebarRow> next, const Announcements &announce);
    // Replaces the lines with next, of another layout: lines are told apart by what they show (the keys of
    // the current lines and of next, each list in its order), and may move.
    void replaceByKey(std::vector<SidebarRow> next, const std::vector<SidebarRow::Key> &currentKeys,
                      const std::vector<SidebarRow::Key> &nextKeys, const Announcements &announce);

private:
    static quint64 order(const SidebarRow &row)
    {
        return (quint64(row.family) << 62) | (quint64(quint32(row.group + 1)) << 31) |
               quint32(row.article + 1);
    }

    Rows m_rows = std::make_shared<const std::vector<SidebarRow>>();
    bool m_replacing = false;
    // While replacing: lines before m_reached are those of the current list, then come the lines of the next
    // list from m_nextFrom on.
    Rows m_next;
    int m_reached = 0;
    int m_nextFrom = 0;
};

} // namespace brevora
