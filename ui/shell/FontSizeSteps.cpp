/*
 * Steps the font size setting by one point within fixed bounds, or sets it back to the settings'
 * default.
 */
#include "ui/shell/FontSizeSteps.h"

#include "settings/Settings.h"

namespace brevora {

void increaseFontSize(Settings &settings)
{
    // A size of 29.5 passes this check and becomes 30.5.
    if (settings.fontSize() < largestSteppedFontSize) {
        settings.setFontSize(settings.fontSize() + 1.0);
    }
}

void decreaseFontSize(Settings &settings)
{
    if (settings.fontSize() > smallestSteppedFontSize) {
        settings.setFontSize(settings.fontSize() - 1.0);
    }
}

void resetFontSize(Settings &settings)
{
    settings.setFontSize(Settings::defaultFontSize);
}

} // namespace brevora
