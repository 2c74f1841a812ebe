/*
 * Walks both lists from the end, comparing each line's packed tree order, to find runs. replay
 * carries the runs out while moving the two bounds that at() and size() read. replaceByKey instead
 * follows the steps of diffRows on a working copy. Every replacement ends with the next list
 * itself as the lines.
 */
#include "ui/browser/SidebarLines.h"

#include "ui/browser/RowDiff.h"

#include <algorithm>

namespace brevora {

std::vector<SidebarLines::Run> SidebarLines::plan(const std::vector<SidebarRow> &current,
                                                  const std::vector<SidebarRow> &next)
{
    // From the end, so that every run is made before the lines already done and behind the lines not
    // reached yet: neither list is ever shifted.
    std::vector<Run> runs;
    int at = int(current.size()) - 1;
    int wanted = int(next.size()) - 1;
    while (at >= 0 || wanted >= 0) {
        const quint64 here = at >= 0 ? order(current[size_t(at)]) : 0;
        const quint64 there = wanted >= 0 ? order(next[size_t(wanted)]) : 0;
        if (at >= 0 && wanted >= 0 && here == there) {
            --at;
            --wanted;
            continue;
        }
        // The current line orders after the next one, so it has no match: it and the lines before
        // it that also order after there form one remove run. Example: current orders 1, 3, 5 and
        // next 1, 2, 5, 6 give insert next 3..3, remove current 1..1, then insert next 1..1.
        if (at >= 0 && (wanted < 0 || there < here)) {
            int first = at;
            while (first > 0 && (wanted < 0 || there < order(current[size_t(first - 1)]))) {
                --first;
            }
            runs.push_back(Run{Run::remove, first, at, at, wanted});
            at = first - 1;
            continue;
        }
        int first = wanted;
        while (first > 0 && (at < 0 || here < order(next[size_t(first - 1)]))) {
            --first;
        }
        runs.push_back(Run{Run::insert, first, wanted, at, wanted});
        wanted = first - 1;
    }
    return runs;
}

void SidebarLines::replay(Rows next, const std::vector<Run> &runs, const Announcements &announce)
{
    m_next = std::move(next);
    m_replacing = true;
    // Before any run, every line read is the current list's and nothing of next is reached.
    m_nextFrom = int(m_next->size());
    m_reached = int(m_rows->size());
    for (const Run &run : runs) {
        // The lines matched since the run before are the next list's from here on.
        m_reached = run.current + 1;
        m_nextFrom = run.wanted + 1;
        if (run.kind == Run::remove) {
            announce.beginRemove(run.first, run.last);
            m_reached = run.first;
            announce.endRemove();
        } else {
            // The run goes in right after the current lines still kept before it, which is where
            // m_reached stands. The bounds change between begin and end, so the view finds the new
            // lines only once the insert is announced. Example: after the first run of the example
            // above, the view reads current 0..2, then next 3.
            announce.beginInsert(m_reached, m_reached + run.last - run.first);
            m_nextFrom = run.first;
            announce.endInsert();
        }
    }
    m_rows = std::move(m_next);
    m_next.reset();
    m_replacing = false;
}

void SidebarLines::replaceInOrder(std::vector<SidebarRow> next, const Announcements &announce)
{
    auto rows = std::make_shared<const std::vector<SidebarRow>>(std::move(next));
    const std::vector<Run> runs = plan(*m_rows, *rows);
    replay(std::move(rows), runs, announce);
}

void SidebarLines::replaceByKey(std::vector<SidebarRow> next, const std::vector<SidebarRow::Key> &currentKeys,
                                const std::vector<SidebarRow::Key> &nextKeys, const Announcements &announce)
{
    // The steps change a list of its own, which the view reads between them.
    auto working = std::make_shared<std::vector<SidebarRow>>(*m_rows);
    m_rows = working;
    std::vector<SidebarRow> &rows = *working;
    for (const RowStep &step : diffRows(currentKeys, nextKeys)) {
        const auto first = rows.begin() + step.first;
        switch (step.kind) {
        case RowStep::remove:
            announce.beginRemove(step.first, step.last);
            rows.erase(first, rows.begin() + step.last + 1);
            announce.endRemove();
            break;
        case RowStep::insert:
            announce.beginInsert(step.first, step.last);
            // An insert step names the places its rows have in the next list, so they are copied
            // from next at the same indices.
            rows.insert(first, next.begin() + step.first, next.begin() + step.last + 1);
            announce.endInsert();
            break;
        case RowStep::move:
            announce.beginMove(step.first, step.to);
            // diffRows only moves a row to an earlier place, so rotating to..first brings row
            // first to to and shifts the rows between down by one.
            std::rotate(rows.begin() + step.to, first, first + 1);
            announce.endMove();
            break;
        }
    }
    // Every line now stands where its next version does.
    m_rows = std::make_shared<const std::vector<SidebarRow>>(std::move(next));
}

} // namespace brevora
