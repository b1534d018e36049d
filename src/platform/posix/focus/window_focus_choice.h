#pragma once

#include <memory>

#include "platform/window_focus.h"

namespace tav {

// The session's view of the focus: sway's IPC where $SWAYSOCK names it, X11 where the session is
// X's, and on any other Wayland desktop one that cannot tell.
std::unique_ptr<WindowFocus> chooseWindowFocus();

}  // namespace tav
