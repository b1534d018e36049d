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

// Writes the autostart entry at the place, making its folder when missing. A failure gives the
// system's reason, naming the file at fault when it is not the place itself.
Status writeAutostartEntry(FileSystem& files, const std::string& place, const std::string& program);

// Removes the autostart entry; one that is not there is already removed.
Status removeAutostartEntry(const std::string& place);

}  // namespace tav
