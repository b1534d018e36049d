#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tav {

// Opens a file the way the Windows shell would (see Desktop::shellOpen): executables started
// directly with an argument vector, anything else by its default application.
std::int32_t openWithShell(const std::string& file, const std::string& workingFolder,
                           std::span<const std::string> extraEnvironment = {});

// What openWithShell would answer for the file, from the same checks, starting nothing.
std::int32_t checkOpenWithShell(const std::string& file);

}  // namespace tav
