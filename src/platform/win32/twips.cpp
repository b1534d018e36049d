/*
 * Scales between twips and pixels by DPI: 720 twips at 96 DPI are 48 pixels.
 */
#include "platform/win32/twips.h"

#include <cmath>
#include <limits>

namespace tav::win32 {

std::optional<int> twipsToPixels(double twips, int dpi) {
    const double pixels = std::nearbyint(twips * dpi / kTwipsPerInch);
    // Checked before the cast, which is undefined for NaN or a value outside int.
    if (!std::isfinite(pixels) || pixels < std::numeric_limits<int>::min() || pixels > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(pixels);
}

float pixelsToTwips(int pixels, int dpi) {
    return static_cast<float>(static_cast<double>(pixels) * kTwipsPerInch / dpi);
}

}  // namespace tav::win32
