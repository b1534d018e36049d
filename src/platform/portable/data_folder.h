#pragma once

#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/status.h"

namespace tav {

inline constexpr std::string_view kListFileName = "autostart.cfg";
inline constexpr std::string_view kSettingsFileName = "Tavrolin.cfg";

// The folder that holds the launch list, its backup and the settings file. A failure says why the
// folder cannot hold them, naming it.
struct DataFolder {
    std::string path;
    Status status = Status::success();
};

// The program's own folder when it already holds the launch list or the user can create a file in
// it (the portable use); otherwise the user's own folder. Nothing is made.
std::string chooseDataFolder(Desktop& desktop);

// The chosen folder, the user's own made when it is missing.
DataFolder openDataFolder(Desktop& desktop);

}  // namespace tav
