#pragma once

#include <string_view>

#include "launch/entry_launcher.h"
#include "launch/launch_entry.h"
#include "platform/desktop.h"
#include "platform/toolkit.h"

namespace tav {

// Whether the command line asks for the automatic mode: "-auto" in any letter case and alone.
bool IsAutoMode(std::string_view commandLine, const Locale& locale);

// The three inputs from which "Add" and "Test" build an entry, as the window holds them.
EntryInputs entryInputsOf(Window& window);

// The commands that launch entries: "Launch All", "Launch Selected", "Test" and the automatic mode.
class LaunchRuns {
public:
    LaunchRuns(Window& window, Desktop& desktop, EntryLauncher& launcher);

    // True when the run reached its end, false when the window closed before.
    bool LaunchAll();
    void LaunchSelected();
    void Test();
    bool RunAutoMode();

private:
    Window& window_;
    Desktop& desktop_;
    EntryLauncher& launcher_;
};

}  // namespace tav
