#pragma once

#include <windows.h>

#include <span>

#include "platform/toolkit.h"
#include "platform/win32/handles.h"

namespace tav::win32 {

// The font made smaller, a pixel at a time, until every caption fits its control (see
// fontSizeFittingCaptions), at the window's DPI.
UniqueFont fontFittingCaptions(LOGFONTA font, std::span<const ControlDesign> controls, int dpi);

}  // namespace tav::win32
