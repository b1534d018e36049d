#pragma once

#include <string>

#include "platform/status.h"

namespace tav {

// Whether the local X server of the display name (":1", "unix:1.0") answers a connection within
// kDisplayAnswerLimit: Xlib's own connection would wait for its answer for ever. Succeeds for names
// it cannot tell the socket of (Xlib then reports them itself).
Status probeXDisplay(const std::string& name);

}  // namespace tav
