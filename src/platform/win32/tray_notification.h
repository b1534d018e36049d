#pragma once

#include <string>

#include "platform/status.h"

namespace tav::win32 {

// Shows a balloon (a toast on newer systems) from an icon in the notification area, kept there
// until the balloon goes away or for a few seconds at most. A failure says why none was shown.
Status showTrayBalloon(const std::string& title, const std::string& body);

}  // namespace tav::win32
