#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace tav {

// What an accepted open started, as far as GIO tells: its process, or for an application that GIO
// activated over D-Bus instead of starting it (DBusActivatable), the application's well-known name.
struct StartedApplication {
    pid_t process = 0;
    std::string busName;
};

// Hands an absolute path or a URI to the application registered for its type or scheme, through GIO.
// A nonempty workingFolder becomes the application's current folder. Returns 42 or the Windows code
// of the refusal (31 when nothing is registered).
std::int32_t openWithDefaultApplication(const std::string& pathOrUri, bool isUri, const std::string& workingFolder,
                                        std::span<const std::string> extraEnvironment,
                                        StartedApplication* started = nullptr);

// Both tell what GIO started through `started` when given. A DESKTOP_STARTUP_ID among the
// environment's entries is handed over as the start-up id (an activation's platform data too).

// What openWithDefaultApplication would answer, from the same look-up of the handler, starting nothing.
std::int32_t checkDefaultApplication(const std::string& pathOrUri, bool isUri);

// Starts the application that a .desktop file describes, in its own Path key's folder, or else in
// workingFolder (the .desktop file's, as for every entry); an empty one means ours.
std::int32_t launchDesktopFile(const std::string& path, const std::string& workingFolder,
                               std::span<const std::string> extraEnvironment, StartedApplication* started = nullptr);

// What launchDesktopFile would answer, starting nothing: 11 for a file that GIO does not take as a
// desktop entry (which it also refuses when the entry's program is not found).
std::int32_t checkDesktopFile(const std::string& path);

}  // namespace tav
