#pragma once

#include <optional>

namespace tav {

inline constexpr int kTwipsPerInch = 1440;

// Twips and pixels at a logical DPI (1440 / DPI twips a pixel), both ways rounded to the nearest
// whole unit, halves away from zero. Whole pixels come back whole after the round trip at any DPI
// below 1440.

// Nothing for a value that is not finite or whose pixels lie outside the int range.
std::optional<int> pixelsFromTwips(double twips, int dpi);
float twipsFromPixels(int pixels, int dpi);

// The pixels of a window design's place or size, whose twips always have some.
int pixelsFromDesign(int twips, int dpi);

}  // namespace tav
