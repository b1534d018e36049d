#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace tav {

// An argument as a desktop entry's Exec must write it: quoted where it holds a reserved
// character, with "%" doubled and the string escapes applied.
std::string execArgument(std::string_view argument);

// The autostart entry that starts the program with -auto at login.
std::string autostartEntry(std::string_view program);

// Writes the autostart entry at the place, making its folder when missing; over an entry that is
// there, only Tavrolin's own keys change (and Hidden goes), so the keys the user added stay. A
// failure gives the system's reason, naming the file at fault when it is not the place itself.
Status writeAutostartEntry(FileSystem& files, const std::string& place, const std::string& program);

// Why the session would not start the entry at the place as written for the program: systemd's
// rules for the program's path, then GLib's own loader and its reading of the Exec line. Empty
// when it would start.
std::string whyEntryWontStart(const std::string& place, std::string_view program);

// Removes the autostart entry: true when there was one, false when there was none to remove.
Result<bool> removeAutostartEntry(const std::string& place);

}  // namespace tav
