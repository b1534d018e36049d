/*
 * Moves the soft descriptor limit between its value at start and the hard limit.
 * raiseDescriptorLimit comes first; unless it succeeded, restoring does nothing.
 */
#include "platform/posix/files/descriptor_limit.h"

#include <sys/resource.h>

#include <climits>

namespace tav {

namespace {

// Set once at start, before any thread; read only afterwards.
rlimit starting{};
// Stays false when the soft limit already equalled the hard one.
bool raised = false;

void apply(rlim_t soft) {
    // The hard limit is kept, as an unprivileged process could not raise it again.
    rlimit limit = starting;
    limit.rlim_cur = soft;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

void raiseDescriptorLimit() {
    if (::getrlimit(RLIMIT_NOFILE, &starting) != 0 || starting.rlim_cur >= starting.rlim_max) return;
    const rlimit highest{starting.rlim_max, starting.rlim_max};
    raised = ::setrlimit(RLIMIT_NOFILE, &highest) == 0;
}

void restoreStartingDescriptorLimit() {
    if (raised) apply(starting.rlim_cur);
}

StartingDescriptorLimit::StartingDescriptorLimit() { restoreStartingDescriptorLimit(); }

StartingDescriptorLimit::~StartingDescriptorLimit() {
    if (raised) apply(starting.rlim_max);
}

int descriptorLimit() {
    rlimit limit{};
    // An unlimited or unreadable limit counts as INT_MAX.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > INT_MAX) return INT_MAX;
    return static_cast<int>(limit.rlim_cur);
}

}  // namespace tav
