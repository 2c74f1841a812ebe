#pragma once

namespace brevora {

class Settings;

inline constexpr double largestSteppedFontSize = 30.0;
inline constexpr double smallestSteppedFontSize = 8.0;

// One point larger while the size is below 30; 30 and above stay as they are.
void increaseFontSize(Settings &settings);
// One point smaller while the size is above 8; 8 and below stay as they are.
void decreaseFontSize(Settings &settings);
// Back to the size a new installation starts with.
void resetFontSize(Settings &settings);

} // namespace brevora
