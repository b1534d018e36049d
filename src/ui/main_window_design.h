#pragma once

#include "platform/toolkit.h"

namespace tav {

// The main window: caption, size, design place and every control, as data for each backend.
const WindowDesign& mainWindowDesign();

}  // namespace tav
