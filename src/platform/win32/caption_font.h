#pragma once

#include <windows.h>

#include <span>

#include "platform/toolkit.h"
#include "platform/win32/handles.h"

namespace tav::win32 {

// Buttons, check boxes and labels show a caption; lists and text boxes show the user's texts.
bool showsCaption(ControlKind kind);

// The controls' places and sizes are fixed, so the font is made smaller, a pixel at a time, until
// every caption fits its control at the window's DPI; it never grows, and stops at a readable minimum.
UniqueFont fontFittingCaptions(LOGFONTA font, std::span<const ControlDesign> controls, int dpi);

}  // namespace tav::win32
