#include "launch/launch_runs.h"

#include "launch/launch_list_file.h"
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
// are passed over, as are turned-off entries, without a pause. A window closed meanwhile ends the run.
bool LaunchRuns::LaunchAll() {
    const int count = launchList_.count();
    for (int position = 0; position < count; ++position) {
        if (window_.isClosed()) return false;
        if (position >= launchList_.count()) continue;
        const std::string entry = launchList_.item(position);
        if (isTurnedOff(entry)) continue;
        launcher_.LaunchEntry(entry);
        launcher_.Pause(kPauseBetweenEntries);
    }
    if (window_.isClosed()) return false;
    if (exitAfterLaunch_.value() == 1) window_.close();
    return true;
}

// Launch Selected: with nothing selected, or a turned-off entry, nothing happens.
void LaunchRuns::LaunchSelected() {
    const std::optional<int> position = launchList_.selected();
    if (!position) return;
    if (const std::string entry = launchList_.item(*position); !isTurnedOff(entry)) launcher_.LaunchEntry(entry);
}

bool LaunchRuns::RunAutoMode() {
    exitAfterLaunch_.setValue(1);
    return LaunchAll();
}

}  // namespace tav
