#include "launch/entry_launcher.h"

// Placeholder until the entry launcher lands.
namespace tav {
std::string ParentFolder(std::string_view, char) { return {}; }
EntryLauncher::EntryLauncher(Window& window, Desktop& desktop) : window_{window}, desktop_{desktop} {}
void EntryLauncher::LaunchEntry(const std::string&) {}
void EntryLauncher::SendCommand(std::string_view) {}
void EntryLauncher::Pause(std::int32_t) {}
}  // namespace tav
