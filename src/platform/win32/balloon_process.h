#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tav::win32 {

// Shows the balloon from a process of its own (this program, started again to show it), so that
// the caller, -auto at its end, need not stay while the balloon is up. Returns once it is started.
Status startBalloonProcess(const std::string& title, const std::string& body);

// In the process that startBalloonProcess started (told by its argument text): shows the balloon
// and gives the exit status; nothing for any other argument text.
std::optional<int> runAsBalloonProcess(std::string_view argumentText);

}  // namespace tav::win32
