/*
 * Maps each export format to its name and back through one table, so names, lookup and the listed
 * order stay in step.
 */
#include "exchange/ExportFormat.h"

#include <array>
#include <utility>

namespace brevora {

namespace {

constexpr std::array<std::pair<ExportFormat, const char *>, 4> names{{
    {ExportFormat::json, "json"},
    {ExportFormat::markdown, "markdown"},
    {ExportFormat::html, "html"},
    {ExportFormat::csv, "csv"},
}};

} // namespace

QString exportFormatName(ExportFormat format)
{
    for (const auto &[each, name] : names) {
        if (each == format) {
            return QLatin1String(name);
        }
    }
    // A format missing from the table gets an empty name.
    return {};
}

std::optional<ExportFormat> exportFormatFromName(QStringView name)
{
    for (const auto &[format, each] : names) {
        // Names match without case, so "CSV" gives csv; an unknown name gives no format.
        if (name.compare(QLatin1String(each), Qt::CaseInsensitive) == 0) {
            return format;
        }
    }
    return std::nullopt;
}

QStringList exportFormatNames()
{
    QStringList list;
    for (const auto &[format, name] : names) {
        list.append(QLatin1String(name));
    }
    return list;
}

} // namespace brevora
