#pragma once

#include <QSet>

#include <functional>
#include <vector>

namespace brevora {

// One change of a flat list of rows on its way from its current to its next contents. Steps apply in order,
// each to the list as the steps before it left it; their numbers are those a list model announces.
struct RowStep
{
    enum Kind
    {
        remove, // rows first..last go
        insert, // rows first..last of the next list come in at the same places
        move    // row first goes before row to (counted before the move), which is its place in the next list
    };

    Kind kind;
    int first;
    int last;
    int to = -1;

    friend bool operator==(const RowStep &, const RowStep &) = default;
};

// The steps that turn current into next when rows are told apart by keyOf (unique within each list): rows
// that are gone are removed in runs from the end, then new rows come in runs and rows that changed places
// are moved, so every row kept stays the same row. After the steps, the row at each place has the key of
// the next list's row there; what a kept row shows may still differ.
template <typename Row, typename KeyOf = std::identity>
std::vector<RowStep> diffRows(const std::vector<Row> &current, const std::vector<Row> &next, KeyOf keyOf = {})
{
    using Key = std::remove_cvref_t<std::invoke_result_t<KeyOf, const Row &>>;
    const auto key = [&](const Row &row) -> decltype(auto) { return std::invoke(keyOf, row); };
    std::vector<RowStep> steps;
    QSet<Key> nextKeys;
    nextKeys.reserve(qsizetype(next.size()));
    for (const Row &row : next) {
        nextKeys.insert(key(row));
    }
    // The rows as the steps leave them, by their place in current or, once inserted, in next.
    struct Place
    {
        bool isNext;
        int index;
    };
    std::vector<Place> rows;
    rows.reserve(current.size());
    for (int index = 0; index < int(current.size()); ++index) {
        rows.push_back(Place{false, index});
    }
    const auto keyAt = [&](size_t at) -> decltype(auto) {
        return rows[at].isNext ? key(next[size_t(rows[at].index)]) : key(current[size_t(rows[at].index)]);
    };

    for (int last = int(rows.size()) - 1; last >= 0;) {
        if (nextKeys.contains(keyAt(size_t(last)))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !nextKeys.contains(keyAt(size_t(first - 1)))) {
            --first;
        }
        steps.push_back(RowStep{RowStep::remove, first, last});
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        last = first - 1;
    }

    QSet<Key> keptKeys;
    keptKeys.reserve(qsizetype(rows.size()));
    for (size_t at = 0; at < rows.size(); ++at) {
        keptKeys.insert(keyAt(at));
    }
    for (size_t at = 0; at < next.size();) {
        const auto &wanted = key(next[at]);
        if (at < rows.size() && keyAt(at) == wanted) {
            ++at;
            continue;
        }
        if (!keptKeys.contains(wanted)) {
            std::vector<Place> run;
            for (size_t end = at; end < next.size() && !keptKeys.contains(key(next[end])); ++end) {
                run.push_back(Place{true, int(end)});
            }
            rows.insert(rows.begin() + qsizetype(at), run.begin(), run.end());
            const size_t end = at + run.size();
            steps.push_back(RowStep{RowStep::insert, int(at), int(end) - 1});
            at = end;
            continue;
        }
        size_t from = at + 1;
        while (!(keyAt(from) == wanted)) {
            ++from;
        }
        steps.push_back(RowStep{RowStep::move, int(from), int(from), int(at)});
        const Place moved = rows[from];
        rows.erase(rows.begin() + qsizetype(from));
        rows.insert(rows.begin() + qsizetype(at), moved);
        ++at;
    }
    return steps;
}

} // namespace brevora
