#include "launch/launch_runs.h"

#include "platform/portable/text.h"

namespace tav {

namespace {

constexpr std::int32_t kPauseBetweenEntries = 1000;

}  // namespace

// Blanks around the whole command line are not the user's: cmd leaves one before a redirection.
bool IsAutoMode(std::string_view commandLine, const Locale& locale) {
    return locale.toLower(trimBlanks(commandLine)) == "-auto";
}

LaunchRuns::LaunchRuns(Window& window, EntryLauncher& launcher, const ListBox& launchList, CheckBox& exitAfterLaunch)
    : window_{window}, launcher_{launcher}, launchList_{launchList}, exitAfterLaunch_{exitAfterLaunch} {}

// Launch All: the count is read once; entries deleted meanwhile leave positions past the end, which
// are passed over. A window closed meanwhile ends the run.
bool LaunchRuns::LaunchAll() {
    const int count = launchList_.count();
    for (int position = 0; position < count; ++position) {
        if (window_.isClosed()) return false;
        if (position >= launchList_.count()) continue;
        launcher_.LaunchEntry(launchList_.item(position));
        launcher_.Pause(kPauseBetweenEntries);
    }
    if (window_.isClosed()) return false;
    if (exitAfterLaunch_.value() == 1) window_.close();
    return true;
}

// Launch Selected: with nothing selected nothing happens.
void LaunchRuns::LaunchSelected() {
    if (const std::optional<int> position = launchList_.selected()) launcher_.LaunchEntry(launchList_.item(*position));
}

bool LaunchRuns::RunAutoMode() {
    exitAfterLaunch_.setValue(1);
    return LaunchAll();
}

}  // namespace tav
