#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/posix/launching/default_application.h"

namespace tav {

// How the shell open would open a file, found without opening anything.
struct ShellTarget {
    enum class Way { Program, DesktopEntry, DefaultApplication, Uri, Refused };
    Way way;
    // The absolute path (a relative one named a file in our folder), or the URI.
    std::string path;
    // The working folder the opened program gets; empty for ours.
    std::string folder;
    // The Windows code of a refusal.
    std::int32_t refusal = 0;
};
ShellTarget shellTargetOf(const std::string& file, const std::string& workingFolder);

// Opens a file the way the Windows shell would (see Desktop::shellOpen): executables started
// directly with an argument vector, anything else by its default application. What it started goes
// to `started` when one is given (nothing when nothing is known).
std::int32_t openWithShell(const std::string& file, const std::string& workingFolder,
                           std::span<const std::string> extraEnvironment = {}, StartedApplication* started = nullptr);

// What openWithShell would answer for the file, from the same checks, starting nothing.
std::int32_t checkOpenWithShell(const std::string& file);

}  // namespace tav
