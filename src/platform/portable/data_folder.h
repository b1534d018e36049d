#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/program_context.h"
#include "platform/status.h"

namespace tav {

inline constexpr std::string_view kListFileName = "autostart.cfg";
inline constexpr std::string_view kSettingsFileName = "Tavrolin.cfg";
// Beside an installed copy (its setup puts it there): that copy keeps the files in the user's own
// folder, whatever its program folder allows.
inline constexpr std::string_view kInstalledMarkerName = "Tavrolin.installed";

// The program's own folder when it already holds the launch list or the user can create a file in
// it (the portable use), unless the copy is an installed one; otherwise the user's own folder.
// Nothing is made.
std::string chooseDataFolder(const ProgramContext& program, FileSystem& files);

// The chosen folder, the user's own made when it is missing. A failure says why the folder cannot
// hold the files, naming it.
Result<std::string> openDataFolder(const ProgramContext& program, FileSystem& files);

}  // namespace tav
