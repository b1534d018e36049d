#pragma once

#include <string_view>

#include "platform/toolkit.h"

namespace tav {

// The name a screen reader gives the control: its own accessible name, else its label's caption;
// empty where the toolkit's own (the caption) serves.
std::string_view accessibleNameOf(const WindowDesign& design, const ControlDesign& control);

}  // namespace tav
