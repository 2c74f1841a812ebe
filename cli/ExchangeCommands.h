#pragma once

#include "base/Result.h"
#include "exchange/ExportFormat.h"
#include "exchange/ImportFormat.h"

#include <QStringList>

#include <optional>

namespace brevora {
class ArticleCache;
}

namespace brevora::cli {

struct ImportArguments
{
    QString file;
    std::optional<ImportFormat> format;
    bool read = true;
};

struct ExportArguments
{
    ExportFormat format = ExportFormat::json;
    // Standard output when empty; a folder for markdown.
    QString output;
};

// The arguments of import and export, or what is wrong with them.
Result<ImportArguments> parseImportArguments(const QStringList &arguments);
Result<ExportArguments> parseExportArguments(const QStringList &arguments);

QString importHelp();
QString exportHelp();

// Adds the links of an import file to the library: each skipped entry on standard error with its place
// and reason, then one line on standard output, "N added, N already present, N skipped". Answers how many
// were added, or nothing, with the reason on standard error, when the file cannot be read or the library
// cannot be written (which is then left as it was).
std::optional<qsizetype> importLinks(ArticleCache &store, const ImportArguments &arguments);

// Writes the library's live articles in a format to a file, a folder (markdown) or standard output.
// 1, with the reason on standard error, when the library cannot be read or the export cannot be written.
int exportArticles(ArticleCache &store, const ExportArguments &arguments);

} // namespace brevora::cli
