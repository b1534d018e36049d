#pragma once

#include <string>
#include <vector>

#include "platform/posix/files/file_descriptor.h"

namespace tav {

// The hidden temporary files a save writes beside its target and renames over it, named
// ".<target's name>.tavrolin-tmp.XXXXXX". The writer holds a lock on its file from the moment it
// exists to its rename, so a later save tells a file left by a killed writer (which no one holds)
// from one that another save is writing, in whatever pid namespace that save runs.

// Creates the target's temporary file and locks it; `path` gets its name. Invalid with errno set
// on failure. Where the file system has no such locks the file is left unlocked, as no clean-up
// there can lock one either.
FileDescriptor createLockedTemporary(const std::string& target, std::string& path);

// Removes the target's temporary files that no writer holds: only ordinary files of the user's,
// of exactly that pattern, in the target's own folder.
void removeStaleTemporaries(const std::string& target);

// The same files, named: what saves that were killed before their rename left.
std::vector<std::string> staleTemporaries(const std::string& target);

}  // namespace tav
