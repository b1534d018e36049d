#pragma once

#include <string>

namespace tav {

// The hidden temporary files a save writes beside its target and renames over it. The name
// carries the writer's process id, so a later save can tell a file left by a killed writer from
// one that another running copy of the program is still writing.

// The mkostemp pattern of this process's temporary file for the target.
std::string temporaryPatternFor(const std::string& target);

// Removes the temporary files of the target's name that no writer will ever finish: those whose
// writer process is gone, and those of the earlier pattern without a process id that are older
// than a minute. Only the program's own ordinary files of that pattern are touched.
void removeStaleTemporaries(const std::string& target);

}  // namespace tav
