#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brevora {

// The files an import reads.
enum class ImportFormat
{
    netscape,   // the browser bookmark file, and older read-it-later exports written in its shape
    pocket,     // CSV title,url,time_added,tags,status
    instapaper, // CSV URL,Title,Selection,Folder,Timestamp
    omnivore,   // metadata_*.json arrays in a zip or folder
    wallabag,   // one JSON array
    urls,       // one address per line
    json,       // Brevora's own export
};

// The format's name as the user gives it ("netscape", "pocket", ...).
QString importFormatName(ImportFormat format);
std::optional<ImportFormat> importFormatFromName(QStringView name);
// Every format and every name, in the order above.
QList<ImportFormat> importFormats();
QStringList importFormatNames();

// Whether a file of a zip archive or folder is one the format reads, by its name (any folder in it
// included): omnivore reads metadata_*.json; the other formats every file with their extension.
bool isImportMember(ImportFormat format, const QString &name);

} // namespace brevora
