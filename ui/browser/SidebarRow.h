#pragma once

#include "ui/browser/GroupList.h"

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace brevora {

// One line of the sidebar's flat list: a section heading, a group, or an article of an expanded group. A
// line is only its place in the tree (family, group, article) and a group's count: a search can open
// hundreds of thousands of lines, so what a line shows is read from the tree when the view asks for it.
struct SidebarRow
{
    enum Kind : std::uint8_t
    {
        headerLine,
        groupLine,
        articleLine
    };

    // What a line shows, so the same line is found again after the library changed; the tree makes it.
    struct Key
    {
        Kind kind;
        GroupFamily family;
        QString name;
        QString url;
        // A tag given twice lists its article twice; each line needs its own key.
        int repeat = 0;

        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.kind), int(key.family), key.name, key.url, key.repeat);
        }
    };

    Kind kind;
    GroupFamily family;
    // The group's place in its family's list; -1 for a heading.
    int group = -1;
    // A group's articles under the current filter.
    int count = 0;
    // An article's place in its group's articles; -1 for a heading or a group.
    int article = -1;
};

} // namespace brevora
