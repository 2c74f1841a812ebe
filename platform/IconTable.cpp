/*
 * Maps the symbol names the views use to freedesktop theme icon names or numbered badges, and sets
 * up the icon theme search so those names resolve. Lookups scan the fixed table in order and
 * return the first match. themeIconName then filters out entries whose theme name is empty.
 * useIconThemeFallback changes the process-wide QIcon settings, so it affects every theme lookup
 * made after it.
 */
#include "platform/IconTable.h"

#include <QIcon>
#include <QStandardPaths>

#include <array>

namespace brevora::platform {

namespace {

// Names from the Adwaita theme (adwaita-icon-theme); symbolic variants match the flat look of the views.
constexpr std::array<SymbolIcon, 27> table{{
    {"plus", "list-add-symbolic", 0},
    {"star", "non-starred-symbolic", 0},
    {"star.fill", "starred-symbolic", 0},
    {"book", "accessories-dictionary-symbolic", 0},
    {"folder", "folder-symbolic", 0},
    {"tag", "", 0}, // Adwaita has no tag: drawn by the views
    {"globe", "web-browser-symbolic", 0},
    {"arrow.clockwise", "view-refresh-symbolic", 0},
    {"xmark", "process-stop-symbolic", 0},
    {"sidebar.right", "sidebar-show-right-symbolic", 0},
    {"sidebar.left", "sidebar-show-symbolic", 0},
    {"square.and.arrow.up", "send-to-symbolic", 0},
    {"questionmark.circle", "help-about-symbolic", 0},
    {"magnifyingglass", "system-search-symbolic", 0},
    {"chevron.right", "go-next-symbolic", 0},
    {"chevron.down", "go-down-symbolic", 0},
    {"chevron.up", "go-up-symbolic", 0},
    {"doc.on.doc", "edit-copy-symbolic", 0},
    {"safari", "web-browser-symbolic", 0},
    {"envelope", "mail-send-symbolic", 0},
    {"gearshape", "preferences-system-symbolic", 0},
    {"trash", "user-trash-symbolic", 0},
    {"pause.fill", "media-playback-pause-symbolic", 0},
    {"play.fill", "media-playback-start-symbolic", 0},
    {"1.circle.fill", "", 1},
    {"2.circle.fill", "", 2},
    {"3.circle.fill", "", 3},
}};

} // namespace

std::span<const SymbolIcon> symbolIcons()
{
    // The span views the static table, so it stays valid for the program's lifetime.
    return table;
}

std::optional<SymbolIcon> symbolIcon(QStringView symbol)
{
    for (const SymbolIcon &entry : table) {
        // The comparison is exact and case-sensitive; an unknown name falls through to nullopt.
        if (symbol == QLatin1String(entry.symbol)) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<QString> themeIconName(QStringView symbol)
{
    const auto entry = symbolIcon(symbol);
    // Badges and the drawn tag have an empty theme name, so they give none just as an unknown
    // symbol does.
    if (!entry || entry->themeName[0] == '\0') {
        return std::nullopt;
    }
    return QString::fromLatin1(entry->themeName);
}

} // namespace brevora::platform

namespace brevora::platform {

void useIconThemeFallback()
{
    // Platforms without a desktop theme (offscreen, some bare X setups) give no folders to search.
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Appends every icons folder found under the data locations that is not already searched,
    // keeping Qt's own paths first.
    const QStringList systemFolders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &folder : systemFolders) {
        if (!searchPaths.contains(folder)) {
            searchPaths.append(folder);
        }
    }
    QIcon::setThemeSearchPaths(searchPaths);

    const QString adwaita = QStringLiteral("Adwaita");
    // A theme already named is kept. Only a missing name, or the bare hicolor base theme, is
    // replaced with Adwaita.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor") {
        QIcon::setThemeName(adwaita);
    }
    // The fallback applies even when another theme is named, covering the icons that theme lacks.
    QIcon::setFallbackThemeName(adwaita);
}

} // namespace brevora::platform
