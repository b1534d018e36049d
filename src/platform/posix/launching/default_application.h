#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace tav {

// Hands an absolute path or a URI to the application registered for its type or scheme, through GIO.
// A nonempty workingFolder becomes the application's current folder. Returns 42 or the Windows code
// of the refusal (31 when nothing is registered).
std::int32_t openWithDefaultApplication(const std::string& pathOrUri, bool isUri, const std::string& workingFolder,
                                        std::span<const std::string> extraEnvironment, pid_t* started = nullptr);

// Both tell the process GIO started through `started` when given, 0 when it named none (an
// application started over D-Bus).

// What openWithDefaultApplication would answer, from the same look-up of the handler, starting nothing.
std::int32_t checkDefaultApplication(const std::string& pathOrUri, bool isUri);

// Starts the application that a .desktop file describes, in its own Path key's folder, or else in
// workingFolder (the .desktop file's, as for every entry); an empty one means ours.
std::int32_t launchDesktopFile(const std::string& path, const std::string& workingFolder,
                               std::span<const std::string> extraEnvironment, pid_t* started = nullptr);

// What launchDesktopFile would answer, starting nothing: 11 for a file that GIO does not take as a
// desktop entry (which it also refuses when the entry's program is not found).
std::int32_t checkDesktopFile(const std::string& path);

}  // namespace tav
