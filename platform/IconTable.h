#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace brevora::platform {

// How one symbol name used by the views is drawn: a freedesktop theme icon, a numbered badge (a filled
// circle with a digit) for the numbered step symbols, or a shape the views draw themselves (the tag), for
// what no icon theme has.
struct SymbolIcon
{
    const char *symbol;
    const char *themeName; // empty for a badge or a drawn shape
    int badgeNumber;       // 0 for a theme icon or a drawn shape
};

// Every symbol the views use, in one place.
std::span<const SymbolIcon> symbolIcons();

// The entry for a symbol name; none for a name that is not in the table.
std::optional<SymbolIcon> symbolIcon(QStringView symbol);

// The theme icon name for a symbol, or none when the symbol is a badge, a drawn shape or unknown.
std::optional<QString> themeIconName(QStringView symbol);

} // namespace brevora::platform

namespace brevora::platform {

// Names Adwaita as the icon theme when the platform names none (a bare X display), and as the
// fallback for icons the named theme lacks, so every symbol has an image.
void useIconThemeFallback();

} // namespace brevora::platform
