#pragma once

#include <span>
#include <string>

namespace tav {

// Starts the executable at an absolute path with the argument vector [path], never through a shell:
// standard input from /dev/null, no other inherited descriptor, default signals, a session of its own,
// and workingFolder (when not empty) as its current folder; extraEnvironment's NAME=VALUE entries
// are added to our environment, in place of those of the same names. An intermediate process leaves
// the child to init, so it is never a zombie of ours. Returns 0, or the errno of the step that failed.
int spawnDetached(const std::string& path, const std::string& workingFolder,
                  std::span<const std::string> extraEnvironment = {});

}  // namespace tav
