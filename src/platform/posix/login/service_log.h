#pragma once

#include <string>
#include <string_view>

namespace tav {

// The journalctl command that shows the log of a run started by systemd as a service: the unit
// is the last component of the process's cgroup ("0::/user.slice/.../tavrolin.service"), read
// from the text of /proc/self/cgroup; "--user" when a user manager (user@UID.service) runs it.
// Empty for a cgroup that names no service.
std::string journalCommandForCgroup(std::string_view cgroupText);

// The command for this process: only when systemd started it (INVOCATION_ID is set); else empty.
std::string journalCommandOfThisRun();

}  // namespace tav
