#pragma once

#include <QLatin1String>

namespace brevora::libraryJson {

// Brevora's own export: one JSON object {"format": "brevora-library", "version": 1, "articles": [...]}
// holding every stored article in its keyed encoding (Article::toJson). A reader refuses a version newer
// than the one it knows.
inline constexpr QLatin1String formatKey("format");
inline constexpr QLatin1String formatName("brevora-library");
inline constexpr QLatin1String versionKey("version");
inline constexpr int version = 1;
inline constexpr QLatin1String articlesKey("articles");

} // namespace brevora::libraryJson
