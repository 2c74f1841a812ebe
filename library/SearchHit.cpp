/*
 * Renders a hit's snippet with each match in brackets.
 */
#include "library/SearchHit.h"

namespace brevora {

QString bracketedSnippet(const SearchHit &hit)
{
    QString text = hit.snippet;
    // Inserting from the last mark backwards keeps earlier offsets valid; the closing bracket goes
    // first for the same reason.
    for (auto mark = hit.marks.rbegin(); mark != hit.marks.rend(); ++mark) {
        text.insert(mark->start + mark->length, QLatin1Char(']'));
        text.insert(mark->start, QLatin1Char('['));
    }
    return text;
}

} // namespace brevora
