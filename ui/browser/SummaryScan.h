#pragma once

#include "ui/browser/ArticleSearchIndex.h"

#include <functional>
#include <optional>
#include <vector>

namespace brevora {

// One search of the sidebar's articles for a folded query, on any thread: the slots whose article's title or
// summary contains it. Byte pairs rule out most articles at once; the titles are tested next, and only the
// summaries still in question are read from the index's file, in order and in large reads. An article
// written again since its summary was read is searched by its new title and its last summary, so a kept
// article does not drop out of the list until the new summary is read; one never read by its title alone.
class SummaryScan
{
public:
    // Asked now and then; once it answers true the scan stops without an answer.
    using Stopped = std::function<bool()>;

    // Looks among candidates (slots of entries, ascending), or among every slot when there are none. The
    // slots found, ascending; none when stopped.
    static std::optional<std::vector<int>> run(const ArticleSearchIndex &index,
                                               const std::vector<ArticleEntryRef> &entries,
                                               const std::vector<int> *candidates,
                                               const QByteArray &foldedQuery, const Stopped &stopped);
};

} // namespace brevora
