#pragma once

#include <QString>
#include <QWebEngineScript>

#include <optional>

class QWebEngineScriptCollection;

namespace brevora {

// The readability script and the extraction scripts run in a world of their own, apart from the
// page's scripts, so a page cannot replace what they call. Both web views use this world.
inline constexpr quint32 readabilityWorldId = QWebEngineScript::ApplicationWorld;

// Evaluated after a page load in the off-screen browser: the whole article object as JSON.
QString offscreenExtractionScript();
// Evaluated after a page load in the on-screen view: the page title and the article's plain text.
QString onscreenExtractionScript();

// Readability.js from the resource folder as a user script that runs at document creation in every
// frame. None, with the reason printed, when the file is missing or unreadable.
std::optional<QWebEngineScript> readabilityUserScript();

// Adds the readability script to a web view's (or a profile's) user scripts; without the file the
// view is used without it.
void addReadabilityScript(QWebEngineScriptCollection &scripts);

} // namespace brevora
