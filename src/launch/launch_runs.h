#pragma once

#include <string_view>

#include "launch/entry_launcher.h"
#include "platform/locale.h"
#include "platform/toolkit.h"

namespace tav {

// Whether the command line asks for the automatic mode: "-auto" in any letter case and alone.
bool IsAutoMode(std::string_view commandLine, const Locale& locale);

// The runs over the launch list: "Launch All", "Launch Selected" and the automatic mode; the
// window is closed at the end of a whole run when "Exit After Launch" is checked.
class LaunchRuns {
public:
    LaunchRuns(Window& window, EntryLauncher& launcher, const ListBox& launchList, CheckBox& exitAfterLaunch);

    // True when the run reached its end, false when the window closed before.
    bool LaunchAll();
    void LaunchSelected();
    bool RunAutoMode();

private:
    Window& window_;
    EntryLauncher& launcher_;
    const ListBox& launchList_;
    CheckBox& exitAfterLaunch_;
};

}  // namespace tav
