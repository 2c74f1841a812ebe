/*
 * Maps each import format to the name the user gives and to the file extensions it reads inside an
 * archive or folder. The names table fixes both the name lookups and the order importFormats and
 * importFormatNames list the formats in, which error messages show.
 */
#include "exchange/ImportFormat.h"

#include <array>
#include <utility>

namespace brevora {

namespace {

// A format needs an entry here, with the array's count raised, or it has no name and is never
// listed.
constexpr std::array<std::pair<ImportFormat, const char *>, 7> names{{
    {ImportFormat::netscape, "netscape"},
    {ImportFormat::pocket, "pocket"},
    {ImportFormat::instapaper, "instapaper"},
    {ImportFormat::omnivore, "omnivore"},
    {ImportFormat::wallabag, "wallabag"},
    {ImportFormat::urls, "urls"},
    {ImportFormat::json, "json"},
}};

QStringList memberExtensions(ImportFormat format)
{
    switch (format) {
    case ImportFormat::netscape:
        return {QStringLiteral(".html"), QStringLiteral(".htm")};
    case ImportFormat::pocket:
    case ImportFormat::instapaper:
        return {QStringLiteral(".csv")};
    case ImportFormat::omnivore:
    case ImportFormat::wallabag:
    case ImportFormat::json:
        return {QStringLiteral(".json")};
    case ImportFormat::urls:
        return {QStringLiteral(".txt")};
    }
    // Reached only for a value outside the enumerators; such a format accepts no member.
    return {};
}

} // namespace

QString importFormatName(ImportFormat format)
{
    for (const auto &[each, name] : names) {
        if (each == format) {
            return QLatin1String(name);
        }
    }
    return {};
}

std::optional<ImportFormat> importFormatFromName(QStringView name)
{
    for (const auto &[format, each] : names) {
        // Matching ignores case, so "Pocket" and "POCKET" both select pocket.
        if (name.compare(QLatin1String(each), Qt::CaseInsensitive) == 0) {
            return format;
        }
    }
    return std::nullopt;
}

QList<ImportFormat> importFormats()
{
    QList<ImportFormat> list;
    for (const auto &[format, name] : names) {
        list.append(format);
    }
    return list;
}

QStringList importFormatNames()
{
    QStringList list;
    for (const auto &[format, name] : names) {
        list.append(QLatin1String(name));
    }
    return list;
}

bool isImportMember(ImportFormat format, const QString &name)
{
    // The last segment after '/' is the file name; the full name is kept for the __MACOSX/ check.
    const QString fileName = name.section(u'/', -1);
    // Hidden files, and the resource forks an archiver on macOS adds beside each file, are no exports.
    if (fileName.startsWith(u'.') || name.startsWith(QLatin1String("__MACOSX/"))) {
        return false;
    }
    // Omnivore needs the metadata_ prefix on top of the extension, so "metadata_0.json" is read
    // but "data.json" is not.
    if (format == ImportFormat::omnivore &&
        !fileName.startsWith(QLatin1String("metadata_"), Qt::CaseInsensitive)) {
        return false;
    }
    for (const QString &extension : memberExtensions(format)) {
        // Extensions match regardless of case, so "Export.HTML" counts as netscape.
        if (fileName.endsWith(extension, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace brevora
