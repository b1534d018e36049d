#include "launch/launch_list_file.h"

// Placeholder until the launch list file lands.
namespace tav {
std::string backupPathFor(const std::string& listFile) { return listFile; }
std::optional<std::string> LoadLaunchList(FileSystem&, const std::string&, ListBox&) { return std::nullopt; }
std::string SaveLaunchList(FileSystem&, const std::string&, const ListBox&) { return std::string{kListSavedMessage}; }
}  // namespace tav
