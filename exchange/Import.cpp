/*
 * Routes an import from a path or from bytes to the parser of its format. A single file is
 * detected from its content when no format is given, then parsed whole; a zip archive or folder is
 * handled as ImportMembers, whose format comes from the members themselves, after which every
 * member the format accepts by name is parsed and merged into one ImportResult. A member that
 * fails is recorded as a skipped whole file, and only when every member fails does the import
 * fail. importFile prefixes each error with the file's name.
 */
#include "exchange/Import.h"

#include "exchange/FormatDetection.h"
#include "exchange/ImportFolder.h"
#include "exchange/InstapaperImport.h"
#include "exchange/LibraryJsonImport.h"
#include "exchange/NetscapeImport.h"
#include "exchange/OmnivoreImport.h"
#include "exchange/PocketImport.h"
#include "exchange/ReadBudget.h"
#include "exchange/UrlListImport.h"
#include "exchange/WallabagImport.h"
#include "exchange/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

namespace brevora {

namespace {

Error unknownFormat()
{
    return Error{QStringLiteral("its format is none of those Brevora reads (%1)")
                     .arg(importFormatNames().join(QStringLiteral(", ")))};
}

// Only members some format accepts by name are read while probing, so stray files of other kinds
// are never opened for detection.
bool isAnyMember(const QString &name)
{
    const QList<ImportFormat> formats = importFormats();
    return std::any_of(formats.begin(), formats.end(),
                       [&](ImportFormat format) { return isImportMember(format, name); });
}

// A successful result passes through unchanged; only an error's description gets the name, as in
// "x.csv cannot be imported: ...".
Result<ImportResult> named(const QString &fileName, Result<ImportResult> result)
{
    if (result) {
        return result;
    }
    return Error{QStringLiteral("%1 cannot be imported: %2").arg(fileName, result.error().description)};
}

// The format of an archive's files: omnivore when it holds its metadata files, else that of the first file
// whose content shows one. That file's bytes are kept for the import, so it is read once.
Result<ImportFormat> detectMembersFormat(ImportMembers &members,
                                         std::optional<std::pair<QString, QByteArray>> &first)
{
    const QStringList names = members.names();
    // Omnivore is chosen from the file names alone, before any member's content is read.
    const auto isOmnivore = [](const QString &name) { return isImportMember(ImportFormat::omnivore, name); };
    if (std::any_of(names.begin(), names.end(), isOmnivore)) {
        return ImportFormat::omnivore;
    }
    for (const QString &name : names) {
        if (!isAnyMember(name)) {
            continue;
        }
        Result<QByteArray> bytes = members.read(name);
        // A member that cannot be read is passed over here; if the detected format accepts its
        // name, the import reads it again and lists it as skipped.
        if (!bytes) {
            continue;
        }
        if (const std::optional<ImportFormat> format = detectImportFormat(bytes.value())) {
            first.emplace(name, std::move(bytes).value());
            return *format;
        }
    }
    return Error{QStringLiteral("it holds no file in a format Brevora reads (%1)")
                     .arg(importFormatNames().join(QStringLiteral(", ")))};
}

Result<ImportResult> importSingle(QByteArrayView bytes, std::optional<ImportFormat> format)
{
    if (!format) {
        format = detectImportFormat(bytes);
    }
    if (!format) {
        return unknownFormat();
    }
    return parseImport(*format, bytes);
}

} // namespace

Result<ImportResult> parseImport(ImportFormat format, QByteArrayView bytes)
{
    switch (format) {
    case ImportFormat::netscape:
        return parseNetscapeBookmarks(bytes);
    case ImportFormat::pocket:
        return parsePocketCsv(bytes);
    case ImportFormat::instapaper:
        return parseInstapaperCsv(bytes);
    case ImportFormat::omnivore:
        return parseOmnivoreMetadata(bytes);
    case ImportFormat::wallabag:
        return parseWallabagJson(bytes);
    case ImportFormat::urls:
        return parseUrlList(bytes);
    case ImportFormat::json:
        return parseLibraryJson(bytes);
    }
    // Reached only for a value outside the enumerators, since each case returns.
    return unknownFormat();
}

Result<ImportResult> importMembers(ImportMembers &members, std::optional<ImportFormat> format)
{
    // first stays empty when the caller gives the format, so every member is then read inside the
    // loop.
    std::optional<std::pair<QString, QByteArray>> first;
    if (!format) {
        const Result<ImportFormat> detected = detectMembersFormat(members, first);
        if (!detected) {
            return detected.error();
        }
        format = detected.value();
    }
    QStringList names = members.names();
    // Members are filtered by name for the chosen format: for omnivore only metadata_*.json files
    // remain and any other JSON file is dropped.
    names.removeIf([&](const QString &name) { return !isImportMember(*format, name); });
    if (names.isEmpty()) {
        return Error{QStringLiteral("it holds no file of a %1 export").arg(importFormatName(*format))};
    }

    ImportResult result(*format);
    std::optional<SkippedEntry> firstFailure;
    qsizetype failures = 0;
    for (const QString &name : names) {
        // The member probed during detection is parsed from its kept bytes; each other member is
        // read here.
        Result<ImportResult> member =
            first && first->first == name ? parseImport(*format, first->second) : [&] {
                const Result<QByteArray> bytes = members.read(name);
                return bytes ? parseImport(*format, bytes.value()) : Result<ImportResult>(bytes.error());
            }();
        if (!member) {
            const SkippedEntry failure{ImportPlace::wholeFile(name), member.error().description};
            // value_or keeps the earliest failure; later ones only add to the count and to the
            // skipped list.
            firstFailure = firstFailure.value_or(failure);
            ++failures;
            result.skip(failure.place, failure.reason);
            continue;
        }
        result.append(std::move(member).value(), name);
    }
    // names is not empty here, so a count equal to its size means every member failed and
    // firstFailure is set; with some failures the merged result still returns, listing those files
    // as skipped.
    if (failures == names.size()) {
        return Error{QStringLiteral("none of its files can be read (%1)").arg(firstFailure->describe())};
    }
    return std::move(result).finished();
}

Result<ImportResult> importBytes(QByteArray bytes, std::optional<ImportFormat> format)
{
    if (!isZipArchive(bytes)) {
        return importSingle(bytes, format);
    }
    // bytes is moved into the archive and not used again.
    Result<std::unique_ptr<ZipArchive>> archive = ZipArchive::fromBytes(std::move(bytes));
    if (!archive) {
        return archive.error();
    }
    return importMembers(*archive.value(), format);
}

Result<ImportResult> importFile(const QString &path, std::optional<ImportFormat> format)
{
    const QFileInfo info(path);
    // A folder is read as an unpacked export through ImportFolder with a default ReadBudget.
    if (info.isDir()) {
        ImportFolder folder(path);
        return named(info.fileName(), importMembers(folder, format));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return named(info.fileName(),
                     Error{QStringLiteral("it cannot be read (%1)").arg(file.errorString())});
    }
    // peek leaves the read position at the start; the file is closed before ZipArchive::openFile
    // opens the path again.
    if (isZipArchive(file.peek(4))) {
        file.close();
        Result<std::unique_ptr<ZipArchive>> archive = ZipArchive::openFile(path);
        return named(info.fileName(), archive ? importMembers(*archive.value(), format)
                                              : Result<ImportResult>(archive.error()));
    }
    // A plain file is read through a ReadBudget, so an oversized file is refused instead of read
    // whole.
    ReadBudget budget;
    const Result<QByteArray> bytes = budget.read(file);
    return named(info.fileName(),
                 bytes ? importSingle(bytes.value(), format) : Result<ImportResult>(bytes.error()));
}

} // namespace brevora
