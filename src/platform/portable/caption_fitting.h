#pragma once

#include <functional>
#include <span>

#include "platform/toolkit.h"

namespace tav {

// Buttons, check boxes and labels show a caption; lists and text boxes show the user's texts.
bool showsCaption(ControlKind kind);

// The font sizes a backend steps through, in its own unit (points, pixels ...).
struct FontSizes {
    double start;
    double smallest;
    double step;
};

// The pixels that a control's caption takes at a font size, with what the control draws beside it.
using CaptionWidth = std::function<int(const ControlDesign& control, double fontSize)>;

// The controls' places and sizes are fixed, so the font is made smaller, a step at a time, until
// every caption fits its control's width at the DPI; it never grows, and stops at a readable minimum.
double fontSizeFittingCaptions(std::span<const ControlDesign> controls, int dpiX, FontSizes sizes,
                               const CaptionWidth& captionWidth);

}  // namespace tav
