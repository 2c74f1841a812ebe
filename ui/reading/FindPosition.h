#pragma once

#include <QCoreApplication>
#include <QString>

#include <algorithm>

namespace brevora {

// The find bar's place among the matches: which match is current (from 0; -1 without one), where Enter and
// Shift+Enter lead (round from the last to the first and back), and the count it shows.
struct FindPosition
{
    static int next(int current, int count) { return count < 1 ? -1 : (current + 1) % count; }
    static int previous(int current, int count)
    {
        return count < 1 ? -1 : (current < 1 ? count - 1 : current - 1);
    }
    // The current match after the matches changed: the same one while there are enough, the first for a
    // new search text.
    static int afterChange(int current, int count, bool newSearchText)
    {
        if (count < 1) {
            return -1;
        }
        return newSearchText || current < 0 ? 0 : std::min(current, count - 1);
    }
    // "3 of 12"; "No matches" for a text that is nowhere; nothing before a text is typed.
    static QString status(int current, int count, bool hasSearchText)
    {
        if (!hasSearchText) {
            return {};
        }
        if (count < 1) {
            return QCoreApplication::translate("FindPosition", "No matches");
        }
        return QCoreApplication::translate("FindPosition", "%1 of %2").arg(current + 1).arg(count);
    }
};

} // namespace brevora
