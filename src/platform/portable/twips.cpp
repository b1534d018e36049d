/*
 * Converts between twips and pixels, computing in double so that the product cannot overflow an
 * int.
 */
#include "platform/portable/twips.h"

#include <cmath>
#include <limits>

namespace tav {

std::optional<int> pixelsFromTwips(double twips, int dpi) {
    const double pixels = std::round(twips * dpi / kTwipsPerInch);
    // Checked before the cast, which is undefined for a double outside the int range.
    if (!std::isfinite(pixels) || pixels < std::numeric_limits<int>::min() || pixels > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(pixels);
}

float twipsFromPixels(int pixels, int dpi) {
    // At 96 DPI, 3 pixels are 45 twips.
    return static_cast<float>(std::round(static_cast<double>(pixels) * kTwipsPerInch / dpi));
}

int pixelsFromDesign(int twips, int dpi) { return pixelsFromTwips(twips, dpi).value_or(0); }

}  // namespace tav
