#pragma once

#include <string>

namespace tav {

// The README's user service, tavrolin.service, where the user's systemd configuration folder
// (~/.config/systemd/user) has it enabled for some target: the link that enables it, or empty.
// With it and the autostart entry both, each login starts -auto twice.
std::string enabledUserService(const std::string& userUnitFolder);

}  // namespace tav
