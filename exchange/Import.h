#pragma once

#include "base/Result.h"
#include "exchange/ImportFormat.h"
#include "exchange/ImportMembers.h"
#include "exchange/ImportResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace brevora {

// Reading an export into links. The format is the one given, or else the one the content shows (see
// detectImportFormat); a zip archive or folder is read as the files in it that its format reads (see
// isImportMember), and a file among them that cannot be read is skipped as a whole. Errors say what is
// wrong with the file.

// A file, a zip archive or a folder; errors start with the file's name.
Result<ImportResult> importFile(const QString &path, std::optional<ImportFormat> format = std::nullopt);
// A file or zip archive already read.
Result<ImportResult> importBytes(QByteArray bytes, std::optional<ImportFormat> format = std::nullopt);
// The files of a zip archive or folder.
Result<ImportResult> importMembers(ImportMembers &members, std::optional<ImportFormat> format = std::nullopt);
// One file in a known format (for omnivore, one of its metadata files).
Result<ImportResult> parseImport(ImportFormat format, QByteArrayView bytes);

} // namespace brevora
