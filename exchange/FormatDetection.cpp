/*
 * Guesses an import file's format from at most its first 256 KiB, decoded by importText, trying
 * checks in a fixed order where the first match wins: leading markup, a JSON object, a JSON list
 * told apart by which known entry key appears earliest, a CSV header with recognised column names,
 * then lines beginning with web addresses. Zip archives are told apart separately by their
 * signature, before any of this runs.
 */
#include "exchange/FormatDetection.h"

#include "exchange/CsvReader.h"
#include "exchange/ImportText.h"

#include <array>

namespace brevora {

namespace {

// Every format shows itself in its first lines or its first entry.
constexpr qsizetype headBytes = 256 * 1024;
// Only lines that are neither blank nor start with '#' count toward this limit; if none of the
// first 100 such lines is an address, the text is no address list.
constexpr int linesLookedAt = 100;

// The export whose entry key comes first in a JSON list; a key between quotes cannot stand inside a
// string value, where its quotes would be escaped.
ImportFormat jsonListFormat(QByteArrayView text)
{
    constexpr std::array<std::pair<const char *, ImportFormat>, 6> keys{{
        {"\"savedAt\"", ImportFormat::omnivore},
        {"\"slug\"", ImportFormat::omnivore},
        {"\"labels\"", ImportFormat::omnivore},
        {"\"is_starred\"", ImportFormat::wallabag},
        {"\"is_archived\"", ImportFormat::wallabag},
        {"\"created_at\"", ImportFormat::wallabag},
    }};
    qsizetype earliest = text.size();
    // With none of the keys present the list counts as wallabag; starting earliest at the text's
    // size lets a key found anywhere replace that default.
    ImportFormat format = ImportFormat::wallabag;
    for (const auto &[key, owner] : keys) {
        const qsizetype at = text.indexOf(key);
        if (at >= 0 && at < earliest) {
            earliest = at;
            format = owner;
        }
    }
    return format;
}

std::optional<ImportFormat> csvFormat(QByteArrayView text)
{
    const std::optional<CsvRecord> header = CsvReader(text).next();
    if (!header || header->line != 1) {
        return std::nullopt;
    }
    const QHash<QString, qsizetype> columns = CsvReader::columnsOf(header->fields);
    if (!columns.contains(QStringLiteral("url"))) {
        return std::nullopt;
    }
    // time_added is checked first, so a header with both time_added and folder counts as Pocket.
    if (columns.contains(QStringLiteral("time_added"))) {
        return ImportFormat::pocket;
    }
    if (columns.contains(QStringLiteral("folder")) || columns.contains(QStringLiteral("selection"))) {
        return ImportFormat::instapaper;
    }
    return std::nullopt;
}

bool startsWithAddresses(QByteArrayView text)
{
    int looked = 0;
    for (qsizetype start = 0; start < text.size() && looked < linesLookedAt;) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArray line = text.sliced(start, end - start).trimmed().toByteArray().toLower();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith("http://") || line.startsWith("https://")) {
            return true;
        }
        ++looked;
    }
    return false;
}

} // namespace

bool isZipArchive(QByteArrayView head)
{
    // The two signatures open a zip local file header and the end record of an empty archive.
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

std::optional<ImportFormat> detectImportFormat(QByteArrayView bytes)
{
    // Only the head is decoded and inspected, so detecting a very large file costs no more than a
    // small one.
    const QByteArray text = importText(bytes.first(qMin(bytes.size(), headBytes)));
    // Trimming lets white space or blank lines come before the markup or bracket.
    const QByteArrayView content = QByteArrayView(text).trimmed();
    if (content.startsWith('<')) {
        return ImportFormat::netscape;
    }
    if (content.startsWith('{')) {
        return ImportFormat::json;
    }
    if (content.startsWith('[')) {
        return jsonListFormat(content);
    }
    if (const std::optional<ImportFormat> csv = csvFormat(content)) {
        return csv;
    }
    if (startsWithAddresses(content)) {
        return ImportFormat::urls;
    }
    return std::nullopt;
}

} // namespace brevora
