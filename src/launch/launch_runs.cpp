#include "launch/launch_runs.h"

#include "platform/text.h"

namespace tav {

namespace {

constexpr std::int32_t kPauseBetweenEntries = 1000;

}  // namespace

EntryInputs entryInputsOf(Window& window) {
    return {window.textBox("txtApp").text(), window.textBox("txtDelay").text(), window.textBox("txtCommands").text()};
}

bool IsAutoMode(std::string_view commandLine, const Locale& locale) { return locale.toLower(commandLine) == "-auto"; }

LaunchRuns::LaunchRuns(Window& window, Desktop& desktop, EntryLauncher& launcher)
    : window_{window}, desktop_{desktop}, launcher_{launcher} {}

// Launch All: the count is read once; entries deleted meanwhile leave positions past the end, which
// are passed over. A window closed meanwhile ends the run.
void LaunchRuns::LaunchAll() {
    const int count = window_.listBox("List1").count();
    for (int position = 0; position < count; ++position) {
        if (window_.isClosed()) return;
        const ListBox& list = window_.listBox("List1");
        if (position >= list.count()) continue;
        launcher_.LaunchEntry(list.item(position));
        launcher_.Pause(kPauseBetweenEntries);
    }
    if (!window_.isClosed() && window_.checkBox("Check2").value() == 1) window_.close();
}

// Launch Selected: with nothing selected nothing happens.
void LaunchRuns::LaunchSelected() {
    const ListBox& list = window_.listBox("List1");
    if (const std::optional<int> position = list.selected()) launcher_.LaunchEntry(list.item(*position));
}

void LaunchRuns::Test() {
    const EntryInputs inputs = entryInputsOf(window_);
    if (trim(inputs.app).empty()) {
        window_.messageBox("You must enter an application to launch!");
        return;
    }
    if (const auto refused = refusedApplication(inputs.app)) {
        window_.messageBox(*refused);
        return;
    }
    launcher_.LaunchEntry(ComposeEntry(inputs, desktop_.locale().numberFormat()));
}

void LaunchRuns::RunAutoMode() {
    window_.checkBox("Check2").setValue(1);
    LaunchAll();
}

}  // namespace tav
