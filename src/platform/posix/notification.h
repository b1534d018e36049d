#pragma once

#include <string>

#include "platform/status.h"

namespace tav {

// Sends one notification to the desktop's notification service (org.freedesktop.Notifications) on
// the session bus. The connection and every call end within a second; a service that is not
// running is never started. A failure says why nothing was shown.
Status sendDesktopNotification(const std::string& title, const std::string& body);

}  // namespace tav
