#pragma once

#include <sys/types.h>

namespace tav {

// Reaps the programs we start as soon as each ends, on a thread of its own that polls a pidfd for
// each, so no zombie waits for an event loop: the window's, a window-less run's, or none at all.
// No SIGCHLD handler is involved, so whoever else handles that signal or starts children of their
// own is left alone, and only the children handed to it are ever waited for.
void reapWhenEnded(pid_t child);

}  // namespace tav
