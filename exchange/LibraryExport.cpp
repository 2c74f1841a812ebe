/*
 * Drives an export. exportLibrary calls the writer's begin, then write once for each article
 * streamed by ArticleCache::forEachArticle, then finish, stopping at the first failure.
 * exportLibraryToDevice picks the one-file writer for a format. exportLibraryTo either writes
 * Markdown notes into a folder or wraps the one-file export in a QSaveFile that is committed only
 * after every article has been written.
 */
#include "exchange/LibraryExport.h"

#include "exchange/CsvExportWriter.h"
#include "exchange/HtmlExportWriter.h"
#include "exchange/JsonExportWriter.h"
#include "exchange/MarkdownExportWriter.h"
#include "library/ArticleCache.h"

#include <QSaveFile>

#include <memory>

namespace brevora {

namespace {

std::unique_ptr<ExportWriter> fileWriter(ExportFormat format, QIODevice &device)
{
    switch (format) {
    case ExportFormat::json:
        return std::make_unique<JsonExportWriter>(device);
    case ExportFormat::html:
        return std::make_unique<HtmlExportWriter>(device);
    case ExportFormat::csv:
        return std::make_unique<CsvExportWriter>(device);
    case ExportFormat::markdown:
        // Markdown writes many files into a folder, so it has no device writer;
        // exportLibraryToDevice turns the null result into an error.
        break;
    }
    return nullptr;
}

} // namespace

Result<qsizetype> exportLibrary(ArticleCache &store, ExportWriter &writer)
{
    if (Status<> begun = writer.begin(); !begun) {
        return begun.error();
    }
    qsizetype written = 0;
    // Returning the writer's failure from the callback ends the iteration, so written counts only
    // the articles written before it.
    const Status<> all = store.forEachArticle([&](const Article &article) -> Status<> {
        if (Status<> one = writer.write(article); !one) {
            return one;
        }
        ++written;
        return Done{};
    });
    if (!all) {
        return all.error();
    }
    // finish is reached only when every write succeeded, so a failed export never gets its closing
    // bytes.
    if (Status<> finished = writer.finish(); !finished) {
        return finished.error();
    }
    return written;
}

Result<qsizetype> exportLibraryToDevice(ArticleCache &store, ExportFormat format, QIODevice &device)
{
    const std::unique_ptr<ExportWriter> writer = fileWriter(format, device);
    if (writer == nullptr) {
        return Error{QStringLiteral("a %1 export is a folder, not one file").arg(exportFormatName(format))};
    }
    return exportLibrary(store, *writer);
}

Result<qsizetype> exportLibraryTo(ArticleCache &store, ExportFormat format, const QString &path)
{
    if (format == ExportFormat::markdown) {
        // Each note goes straight to its own file, so a failure part way through leaves the notes
        // already written in the folder.
        MarkdownExportWriter notes(path);
        return exportLibrary(store, notes);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString())};
    }
    Result<qsizetype> written = exportLibraryToDevice(store, format, file);
    if (!written) {
        // Discards the temporary file, so whatever stood at path stays untouched.
        file.cancelWriting();
        return Error{QStringLiteral("%1 was not written: %2").arg(path, written.error().description)};
    }
    // Only commit replaces the target file; when it fails, an error is returned instead of the
    // count.
    if (!file.commit()) {
        return Error{QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString())};
    }
    return written;
}

} // namespace brevora
