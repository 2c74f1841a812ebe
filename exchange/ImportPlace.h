#pragma once

#include <QString>

namespace brevora {

// Where an entry of an import stands: its line, or its number among the entries of a JSON array, in the
// file itself or in one member of a zip archive or folder; or a whole member.
struct ImportPlace
{
    enum class Unit
    {
        line,
        entry,
        file,
    };

    Unit unit = Unit::line;
    qsizetype number = 0; // from 1; none for a whole member
    QString file;         // the member's name; empty for a single file

    static ImportPlace line(qsizetype number) { return {Unit::line, number, {}}; }
    static ImportPlace entry(qsizetype number) { return {Unit::entry, number, {}}; }
    static ImportPlace wholeFile(QString file) { return {Unit::file, 0, std::move(file)}; }

    // "line 12", "entry 3", "metadata_0.json, entry 3", "part_000000.csv".
    QString describe() const;

    friend bool operator==(const ImportPlace &, const ImportPlace &) = default;
};

} // namespace brevora
