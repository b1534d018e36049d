#pragma once

namespace tav {

// A run keeps a descriptor for each program it started that still runs (a pidfd), so the soft
// limit of open files is raised to the hard one at start. What the run starts gets the limit the
// program was started with: a program that uses select() breaks with descriptors above 1024.

// Raises the soft limit, noting the limit as it was. First thing in main.
void raiseDescriptorLimit();

// In a child between fork and exec: the limit as the program found it. Async-signal-safe.
void restoreStartingDescriptorLimit();

// The starting limit for as long as it lives, for the posix_spawn of a child, which has no step
// of its own for it; the process's own descriptors stay open meanwhile, only new ones are bounded.
class StartingDescriptorLimit {
public:
    StartingDescriptorLimit();
    ~StartingDescriptorLimit();
    StartingDescriptorLimit(const StartingDescriptorLimit&) = delete;
    StartingDescriptorLimit& operator=(const StartingDescriptorLimit&) = delete;
};

// How many descriptors the process may have open now (the soft limit).
int descriptorLimit();

}  // namespace tav
