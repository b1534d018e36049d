#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace tav {

// Opens a file the way the Windows shell would (see Desktop::shellOpen): executables started
// directly with an argument vector, anything else by its default application. The process started
// goes to `started` when one is given and known (0 otherwise).
std::int32_t openWithShell(const std::string& file, const std::string& workingFolder,
                           std::span<const std::string> extraEnvironment = {}, pid_t* started = nullptr);

}  // namespace tav
