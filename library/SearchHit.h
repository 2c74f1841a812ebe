#pragma once

#include <QString>

#include <vector>

namespace brevora {

// One article a search found: its address and title, and a short piece of its text with the places where
// the query matched.
struct SearchHit
{
    // Where a match stands in the snippet, in UTF-16 units of the QString.
    struct Mark
    {
        qsizetype start = 0;
        qsizetype length = 0;

        friend bool operator==(const Mark &, const Mark &) = default;
    };

    QString url;
    QString title;
    QString snippet;
    std::vector<Mark> marks;
};

// The snippet with each match in square brackets, for a terminal.
QString bracketedSnippet(const SearchHit &hit);

} // namespace brevora
