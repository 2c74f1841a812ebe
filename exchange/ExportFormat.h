#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brevora {

// The files an export writes.
enum class ExportFormat
{
    json,     // Brevora's own export: every field of every article
    markdown, // a folder of notes, one per article
    html,     // the browser bookmark file
    csv,      // one row per article
};

QString exportFormatName(ExportFormat format);
std::optional<ExportFormat> exportFormatFromName(QStringView name);
QStringList exportFormatNames();

} // namespace brevora
