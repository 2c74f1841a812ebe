#include "ui/browser/SidebarLines.h"

#include "ui/browser/RowDiff.h"

#include <algorithm>
#include <tuple>

namespace brevora {

bool SidebarLines::before(const SidebarRow &a, const SidebarRow &b)
{
    return std::tuple(int(a.family), a.group, a.article) < std::tuple(int(b.family), b.group, b.article);
}

void SidebarLines::replaceInOrder(std::vector<SidebarRow> next, const Announcements &announce)
{
    // From the end, so that every run is made before the lines already done and behind the lines not
    // reached yet: neither list is ever shifted.
    m_replacing = true;
    m_done.clear();
    m_done.reserve(next.size());
    int current = int(m_rows.size()) - 1;
    int wanted = int(next.size()) - 1;
    m_reached = current + 1;
    while (current >= 0 || wanted >= 0) {
        if (current >= 0 && wanted >= 0 && !before(m_rows[size_t(current)], next[size_t(wanted)]) &&
            !before(next[size_t(wanted)], m_rows[size_t(current)])) {
            m_done.push_back(std::move(next[size_t(wanted)]));
            --current;
            --wanted;
            m_reached = current + 1;
            continue;
        }
        if (current >= 0 && (wanted < 0 || before(next[size_t(wanted)], m_rows[size_t(current)]))) {
            int first = current;
            while (first > 0 && (wanted < 0 || before(next[size_t(wanted)], m_rows[size_t(first - 1)]))) {
                --first;
            }
            announce.beginRemove(first, current);
            m_reached = first;
            announce.endRemove();
            current = first - 1;
            continue;
        }
        int first = wanted;
        while (first > 0 && (current < 0 || before(m_rows[size_t(current)], next[size_t(first - 1)]))) {
            --first;
        }
        announce.beginInsert(m_reached, m_reached + wanted - first);
        for (int line = wanted; line >= first; --line) {
            m_done.push_back(std::move(next[size_t(line)]));
        }
        announce.endInsert();
        wanted = first - 1;
    }
    m_rows.assign(std::make_move_iterator(m_done.rbegin()), std::make_move_iterator(m_done.rend()));
    m_done.clear();
    m_replacing = false;
}

void SidebarLines::replaceByKey(std::vector<SidebarRow> next, const Announcements &announce)
{
    for (const RowStep &step : diffRows(m_rows, next, &SidebarRow::key)) {
        const auto first = m_rows.begin() + step.first;
        switch (step.kind) {
        case RowStep::remove:
            announce.beginRemove(step.first, step.last);
            m_rows.erase(first, m_rows.begin() + step.last + 1);
            announce.endRemove();
            break;
        case RowStep::insert:
            announce.beginInsert(step.first, step.last);
            m_rows.insert(first, next.begin() + step.first, next.begin() + step.last + 1);
            announce.endInsert();
            break;
        case RowStep::move:
            announce.beginMove(step.first, step.to);
            std::rotate(m_rows.begin() + step.to, first, first + 1);
            announce.endMove();
            break;
        }
    }
    // Every line now stands where its next version does.
    m_rows = std::move(next);
}

} // namespace brevora
