#pragma once

#include "base/Result.h"
#include "exchange/ImportFormat.h"
#include "exchange/ImportResult.h"
#include "library/ImportCounts.h"

#include <QList>
#include <QString>

#include <optional>

namespace brevora {

class ArticleCache;

// What an import did to the library: the links added, those already there, and the file's entries that gave
// no link (the first of them listed, with their places and reasons).
struct LibraryImportReport
{
    ImportCounts counts;
    qsizetype skippedCount = 0;
    QList<SkippedEntry> skipped;

    // "12 added, 3 already present, 2 skipped".
    QString summary() const;
};

// Adds the links of a read import file to the library in one transaction (see ArticleCache::importArticles):
// all of them or, with the error, none.
Result<LibraryImportReport> importIntoLibrary(ArticleCache &store, const ImportResult &links);
// Reads the file (see importFile) and adds its links. Runs on the calling thread, which waits for the
// library: never the window's GUI thread.
Result<LibraryImportReport> importFileIntoLibrary(ArticleCache &store, const QString &path,
                                                  std::optional<ImportFormat> format = std::nullopt);

} // namespace brevora
