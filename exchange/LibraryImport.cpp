/*
 * Hands a parsed import to the library. importIntoLibrary copies the links' articles into one list
 * for ArticleCache::importArticles, then joins the resulting counts with the file's skip count and
 * listed skips into a report. importFileIntoLibrary first reads the file with importFile.
 */
#include "exchange/LibraryImport.h"

#include "exchange/Import.h"
#include "library/ArticleCache.h"

#include <QCoreApplication>

namespace brevora {

QString LibraryImportReport::summary() const
{
    // The text is translated under the LibraryImportReport context, and its placeholders are
    // filled in the order added, already present, skipped.
    return QCoreApplication::translate("LibraryImportReport", "%1 added, %2 already present, %3 skipped")
        .arg(counts.added)
        .arg(counts.alreadyPresent)
        .arg(skippedCount);
}

Result<LibraryImportReport> importIntoLibrary(ArticleCache &store, const ImportResult &links)
{
    QList<Article> articles;
    articles.reserve(links.links().size());
    for (const ImportedLink &link : links.links()) {
        articles.append(link.article);
    }
    // The whole list goes in one call; on failure the report is replaced by an error that carries
    // the store's reason.
    Result<ImportCounts> counts = store.importArticles(articles);
    if (!counts) {
        return Error{QStringLiteral("nothing was imported: %1").arg(counts.error().description)};
    }
    return LibraryImportReport{counts.value(), links.skippedCount(), links.skipped()};
}

Result<LibraryImportReport> importFileIntoLibrary(ArticleCache &store, const QString &path,
                                                  std::optional<ImportFormat> format)
{
    const Result<ImportResult> links = importFile(path, format);
    if (!links) {
        return links.error();
    }
    return importIntoLibrary(store, links.value());
}

} // namespace brevora
