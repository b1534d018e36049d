#pragma once

#include <sys/types.h>

#include <span>
#include <string>

namespace tav {

// Starts the executable at an absolute path with the argument vector [path], never through a shell:
// standard input and output on /dev/null, our standard error shared, no other inherited descriptor,
// default signals with none blocked, a session of its own, workingFolder (when not empty) as its
// current folder, and our environment with the NAME=VALUE entries of extraEnvironment put in.
// The child is reaped as soon as it ends; its id goes to `started` when one is given. Returns 0, or
// the errno of the step that failed (exec's own error among them).
int spawnDetached(const std::string& path, const std::string& workingFolder,
                  std::span<const std::string> extraEnvironment = {}, pid_t* started = nullptr);

}  // namespace tav
