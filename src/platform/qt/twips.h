#pragma once

#include <cmath>
#include <optional>

namespace tav::qt {

inline constexpr double kTwipsPerInch = 1440.0;

// Whole pixels at the screen's logical DPI; 15 twips a pixel at 96 DPI.
inline double roundedPixels(double twips, double logicalDpi) { return std::round(twips * logicalDpi / kTwipsPerInch); }

inline int pixelsFromTwips(int twips, double logicalDpi) { return static_cast<int>(roundedPixels(twips, logicalDpi)); }

inline float twipsFromPixels(int pixels, double logicalDpi) {
    return static_cast<float>(std::round(pixels * kTwipsPerInch / logicalDpi));
}

// X11 keeps window coordinates in 16 bits; a place beyond them would wrap round.
inline std::optional<int> screenCoordinate(double twips, double logicalDpi) {
    const double pixels = roundedPixels(twips, logicalDpi);
    if (!std::isfinite(pixels) || pixels < -32768 || pixels > 32767) return std::nullopt;
    return static_cast<int>(pixels);
}

}  // namespace tav::qt
