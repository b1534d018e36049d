/*
 * Checks the conversion between twips, 1440 to the inch, and whole pixels at a given dpi, in both
 * directions and then as a round trip.
 */
#include "platform/portable/twips.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace tav {
namespace {

// Both windows place their controls by these numbers.
TEST(Twips, PixelsAreTheNearestWholePixelWithHalvesAwayFromZero) {
    struct Case {
        double twips;
        int dpi;
        std::optional<int> pixels;
    };
    // Pixels are twips * dpi / 1440: 30 at 120 dpi is 2.5 and gives 3, where rounding halves to
    // even would give 2. A result no int can hold, an infinity or a NaN gives no value.
    const std::vector<Case> cases{
        {15, 96, 1},     {10395, 96, 693},  {7, 96, 0},       {8, 96, 1},      {-8, 96, -1},   {-7, 96, 0},
        {390, 120, 33},  {30, 120, 3},      {18, 120, 2},     {-30, 120, -3},  {345, 120, 29}, {12345, 120, 1029},
        {5, 144, 1},     {15, 144, 2},      {25, 144, 3},     {15, 192, 2},    {11.25, 192, 2}, {3.75, 192, 1},
        {3e38, 96, std::nullopt},  {-3e38, 96, std::nullopt},
        {std::numeric_limits<double>::infinity(), 96, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), 96, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelsFromTwips(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
}

TEST(Twips, TwipsFromPixelsAreWholeAndComeBackToTheSamePixels) {
    EXPECT_EQ(twipsFromPixels(333, 120), 3996);
    EXPECT_EQ(twipsFromPixels(77, 120), 924);
    EXPECT_EQ(twipsFromPixels(1, 192), 8);  // 7.5
    EXPECT_EQ(twipsFromPixels(-1, 192), -8);
    // Rounding to whole twips must not lose the pixel: 1 pixel at 192 dpi is 7.5 twips, given as
    // 8, and 8 * 192 / 1440 = 1.07 rounds back to 1.
    for (const int dpi : {96, 120, 144, 192})
        for (int pixels = -3000; pixels <= 3000; ++pixels) {
            const float twips = twipsFromPixels(pixels, dpi);
            ASSERT_EQ(twips, static_cast<float>(static_cast<int>(twips))) << pixels << " at " << dpi;
            ASSERT_EQ(pixelsFromTwips(twips, dpi), pixels) << twips << " twips at " << dpi;
        }
}

}  // namespace
}  // namespace tav
