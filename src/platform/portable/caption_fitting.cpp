/*
 * Steps one font size down for all the controls together, asking the backend's callback for each
 * caption's width.
 */
#include "platform/portable/caption_fitting.h"

#include <algorithm>

#include "platform/portable/twips.h"

namespace tav {

bool showsCaption(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::Label;
}

double fontSizeFittingCaptions(std::span<const ControlDesign> controls, int dpiX, FontSizes sizes,
                               const CaptionWidth& captionWidth) {
    const auto allFit = [&](double size) {
        return std::ranges::all_of(controls, [&](const ControlDesign& control) {
            return !showsCaption(control.kind) ||
                   captionWidth(control, size) <= pixelsFromTwips(control.width, dpiX).value_or(0);
        });
    };
    // The next size is held against the minimum before stepping: start 9, smallest 6 and step 2
    // end at 7 at the lowest, returned even if a caption is still too wide.
    double size = sizes.start;
    while (size - sizes.step >= sizes.smallest && !allFit(size)) size -= sizes.step;
    return size;
}

}  // namespace tav
