#pragma once

#include <optional>

namespace tav::win32 {

inline constexpr int kTwipsPerInch = 1440;

// Twips to pixels at the screen's logical DPI, to the nearest pixel; nothing outside the int range.
std::optional<int> twipsToPixels(double twips, int dpi);
float pixelsToTwips(int pixels, int dpi);

// The screen's logical dots per inch, across and down.
struct ScreenDpi {
    int x;
    int y;
};
ScreenDpi screenDpi();

}  // namespace tav::win32
