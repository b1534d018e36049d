#pragma once

#include <sys/types.h>

namespace tav {

// Reaps the programs we start as soon as each ends, on a thread of its own woken by SIGCHLD, so no
// zombie waits for an event loop: the window's, a window-less run's, or none at all.
// Only the children handed to it are waited for; anyone else's are left to their owner.
void reapWhenEnded(pid_t child);

}  // namespace tav
