#include "platform/portable/caption_fitting.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tav {
namespace {

TEST(CaptionFitting, TheFontShrinksByStepsUntilEveryCaptionFitsAndNoFurtherThanTheSmallest) {
    using enum ControlKind;
    // 1500 twips are 100 pixels at 96 DPI.
    const std::vector<ControlDesign> controls{
        {"Button", Button, "abcde", 0, 0, 1500, 300, 0},
        {"Check", CheckBox, "abc", 0, 0, 1500, 300, 1},
        {"Text", TextBox, "a long text that would never fit", 0, 0, 15, 300, 2},
    };
    struct Case {
        double pixelsPerSizeUnit;  // each caption's character at size 1
        FontSizes sizes;
        double fitting;
    };
    const std::vector<Case> cases{
        {2, {9, 6, 0.5}, 9},      // fits as it is: never grows
        {2.5, {9, 6, 0.5}, 8},    // 5 characters at 8 are 100 pixels: just fits
        {2.5, {9, 6, 1}, 8},
        {20, {9, 6, 0.5}, 6},     // never fits: stops at the smallest
        {20, {9, 6.2, 0.5}, 6.5}, // a step would go below the smallest
        {20, {5, 6, 1}, 5},       // already below it
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> measured;
        const auto width = [&](const ControlDesign& control, double size) {
            measured.push_back(control.name);
            return static_cast<int>(control.caption.size() * c.pixelsPerSizeUnit * size);
        };
        EXPECT_DOUBLE_EQ(fontSizeFittingCaptions(controls, 96, c.sizes, width), c.fitting) << c.pixelsPerSizeUnit;
        for (const std::string_view name : measured) EXPECT_NE(name, "Text") << "a text box shows no caption";
    }
}

}  // namespace
}  // namespace tav
