#pragma once

#include <sys/types.h>

namespace tav {

// Whether `process` is the launched one, one of its descendants, or a process of the session it
// leads (every launch is given a session of its own, which a daemonised child keeps).
bool belongsToLaunch(pid_t process, pid_t launched);

// Whether the launched process, or any process of the session it leads, still runs; one that has
// ended and waits to be reaped does not.
bool launchStillRuns(pid_t launched);

}  // namespace tav
