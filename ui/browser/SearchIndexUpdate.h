#pragma once

#include "ui/browser/ArticleSearchIndex.h"

#include <QString>

#include <memory>
#include <vector>

namespace brevora {

// Brings the sidebar search's index up to the listed articles, on a worker thread: forgets the articles no
// longer listed and reads the summaries of those written since the last look from the library's file. A few
// written articles have their own rows read into a copy of the previous index; more (the first delivery, a
// reload), or a scratch file grown mostly stale, start a new index with every summary of the library.
class SearchIndexUpdate
{
public:
    // databasePath empty: there is no file to read, and the titles alone are searched. Summaries go to a
    // scratch file in folder. A read that fails leaves the articles it was for without summaries, and says
    // why on the console.
    static std::shared_ptr<const ArticleSearchIndex> run(std::shared_ptr<const ArticleSearchIndex> previous,
                                                         const std::vector<ArticleEntryRef> &entries,
                                                         const QString &databasePath, const QString &folder);
};

} // namespace brevora
