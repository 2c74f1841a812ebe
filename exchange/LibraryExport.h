#pragma once

#include "base/Result.h"
#include "exchange/ExportFormat.h"

#include <QIODevice>
#include <QString>

namespace brevora {

class ArticleCache;
class ExportWriter;

// Writes every live article of the library through the writer, in the order they were added, reading the
// library a page at a time so memory stays flat however large it is. Answers how many were written.
Result<qsizetype> exportLibrary(ArticleCache &store, ExportWriter &writer);

// Exports in a format that is one file (json, html, csv) to an open device.
Result<qsizetype> exportLibraryToDevice(ArticleCache &store, ExportFormat format, QIODevice &device);

// Exports to a path: for markdown a folder of notes (made when missing), for the other formats one file
// that appears whole or not at all, replacing what stood there only once the export is complete.
Result<qsizetype> exportLibraryTo(ArticleCache &store, ExportFormat format, const QString &path);

} // namespace brevora
