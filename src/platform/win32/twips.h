#pragma once

#include <optional>

namespace tav::win32 {

inline constexpr int kTwipsPerInch = 1440;

// Twips to pixels at a window's DPI, to the nearest pixel; nothing outside the int range.
std::optional<int> twipsToPixels(double twips, int dpi);
float pixelsToTwips(int pixels, int dpi);

}  // namespace tav::win32
