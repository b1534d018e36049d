#pragma once

#include <string>

namespace tav {

// Starts the executable at an absolute path with the argument vector [path], never through a shell:
// standard input from /dev/null, no other inherited descriptor, default signals, a session of its own,
// and workingFolder (when not empty) as its current folder. An intermediate process leaves the child
// to init, so it is never a zombie of ours. Returns 0, or the errno of the step that failed.
int spawnDetached(const std::string& path, const std::string& workingFolder);

}  // namespace tav
