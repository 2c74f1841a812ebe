#pragma once

#include <QtGlobal>

namespace brevora::limits {

// What one import takes at most. Real exports stay far below them (ten thousand bookmarks are a few
// megabytes); past them the import is refused with the limit named, after reading no more than the limit.
// The README lists them.

// One import file, or one file read from a zip archive or folder, counted as its bytes are read (a zip
// member as it unpacks, so a small archive cannot unpack into gigabytes).
inline constexpr qsizetype importFileBytes = 100'000'000;
// Every file read from one zip archive or folder together.
inline constexpr qsizetype importArchiveBytes = 200'000'000;
// The links one import takes.
inline constexpr qsizetype importLinks = 1'000'000;
// The skipped entries an import lists one by one; past them they are only counted.
inline constexpr qsizetype listedSkips = 1'000;

} // namespace brevora::limits
