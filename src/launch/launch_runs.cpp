#include "launch/launch_runs.h"

// Placeholder until the launch runs land.
namespace tav {
bool IsAutoMode(std::string_view, const Locale&) { return false; }
LaunchRuns::LaunchRuns(Window& window, Desktop& desktop, EntryLauncher& launcher)
    : window_{window}, desktop_{desktop}, launcher_{launcher} {}
void LaunchRuns::LaunchAll() {}
void LaunchRuns::LaunchSelected() {}
void LaunchRuns::Test() {}
void LaunchRuns::RunAutoMode() {}
}  // namespace tav
