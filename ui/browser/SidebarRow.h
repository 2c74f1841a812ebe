#pragma once

#include "library/ArticleEntry.h"
#include "ui/browser/GroupList.h"

#include <QHashFunctions>
#include <QString>

namespace brevora {

// One line of the sidebar's flat list: a section heading, a group, or an article of an expanded group.
struct SidebarRow
{
    enum Kind
    {
        headerLine,
        groupLine,
        articleLine
    };

    // What a line shows, so the same line is found again after the library or the filter changed.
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
    ArticleEntryRef entry;
    Key key;
    // An article's place in its group's articles; -1 for a heading or a group.
    int article = -1;
};

} // namespace brevora
