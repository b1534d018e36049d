#include "ui/form1.h"

#include "launch/launch_entry.h"
#include "launch/launch_list_file.h"
#include "launch/run_notification.h"
#include "platform/portable/data_folder.h"
#include "platform/portable/path.h"
#include "platform/portable/text.h"
#include "settings/window_position.h"
#include "ui/main_window_design.h"

namespace tav {

namespace {

// Settings keys the program only reads: where keystroke commands go, and whether a failed
// automatic run is told in a notification.
constexpr std::string_view kKeysGoToName = "KeysGoTo";
constexpr std::string_view kNotifyName = "Notify";

// The three inputs from which "Add" and "Test" build an entry, as the window holds them.
EntryInputs entryInputsOf(Window& window) {
    return {window.textBox(control::txtApp).text(), window.textBox(control::txtDelay).text(),
            window.textBox(control::txtCommands).text()};
}

}  // namespace

Form1::Form1(Window& window, Desktop& desktop)
    : window_{window},
      desktop_{desktop},
      launcher_{window, desktop, window.checkBox(control::Check1), window.listBox(control::List2)},
      runs_{window, launcher_, window.listBox(control::List1), window.checkBox(control::Check2)} {}

void Form1::load() {
    autoMode_ = IsAutoMode(desktop_.program().commandLine(), desktop_.locale());

    const Result<std::string> data = openDataFolder(desktop_.program(), desktop_.files());
    // A folder that could not be made still names the files in the messages that follow.
    const std::string folder = data ? *data : chooseDataFolder(desktop_.program(), desktop_.files());
    if (!data)
        report(data.reason());
    else if (const Status changed = desktop_.program().setCurrentFolder(folder); !changed)
        report("Cannot make " + folder + " the current folder: " + changed.reason());
    const char separator = desktop_.program().folderSeparator();
    listFile_ = joinPath(folder, kListFileName, separator);
    settingsFile_ = joinPath(folder, kSettingsFileName, separator);

    // A folder that could not be made holds no list to load and takes no new one; its message said so.
    if (!data) listFailure_ = data.reason();
    if (data) {
        if (const std::string notice = UnfinishedSaveNotice(desktop_.files(), listFile_); !notice.empty()) report(notice);
        if (const Status loaded = LoadLaunchList(desktop_.files(), desktop_.locale(), listFile_, window_.listBox(control::List1)); !loaded) {
            listFailure_ = loaded.reason();
            report(loaded.reason());
        }
    }

    // Closed during a start-up message: the settings were never read, so they are not written.
    if (window_.isClosed()) return;
    Cfg().ReadCFG(settingsFile_);
    settingsRead_ = true;
    if (const auto what = desktop_.files().notAFile(settingsFile_))
        report("Cannot use the settings file " + settingsFile_ + ": " + notAFileReason(*what) +
               ". The window's place is not kept.");
    RestoreWindowPosition(Cfg(), window_, desktop_.locale());
    launcher_.setKeysGoTo(keysGoToFrom(Cfg().GetValue(kKeysGoToName, false), desktop_.locale()));

    if (autoMode_) {
        autoRunFinished_ = runs_.RunAutoMode();
        notifyAboutAutomaticRun();
    }
}

void Form1::closeRequest() {
    if (settingsRead_) SaveWindowPosition(Cfg(), window_, settingsFile_, desktop_.locale());
}

void Form1::click(std::string_view name) {
    if (name == control::Command1) Command1_Click();
    else if (name == control::Command2) Command2_Click();
    else if (name == control::Command3) Command3_Click();
    else if (name == control::Command4) Command4_Click();
    else if (name == control::Command5) Command5_Click();
    else if (name == control::Command6) Command6_Click();
    else if (name == control::Command7) Command7_Click();
}

void Form1::doubleClick(std::string_view name) {
    if (name == control::List1) List1_DblClick();
}

void Form1::keyPress(std::string_view name, ControlKey key) {
    if (name == control::List1) List1_KeyDown(key);
}

// Launch All
void Form1::Command1_Click() { runs_.LaunchAll(); }

// Launch Selected
void Form1::Command2_Click() { runs_.LaunchSelected(); }

// Clear Log Window
void Form1::Command3_Click() { window_.listBox(control::List2).clear(); }

// Save Launcher List
void Form1::Command4_Click() {
    const Status saved = SaveLaunchList(desktop_.files(), desktop_.locale(), listFile_, window_.listBox(control::List1));
    window_.messageBox(saved ? std::string{kListSavedMessage} : saved.reason());
}

// The browse button: any failure ends it silently, and so does a window closed while the dialog was open.
void Form1::Command5_Click() {
    try {
        if (!FileDlg) FileDlg = std::make_unique<cFileDialog>(window_, desktop_.program(), desktop_.locale());
        FileDlg->CancelError(true);
        FileDlg->Filter("All Files (*.*)|*.*");
        FileDlg->ShowOpen();
        if (window_.isClosed() || FileDlg->Cancel()) return;
        window_.textBox(control::txtApp).setText(FileDlg->FileName());
    } catch (const std::exception&) {
    }
}

// Test: the entry the inputs make, launched without being stored.
void Form1::Command6_Click() {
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

// Add
void Form1::Command7_Click() {
    const EntryInputs inputs = entryInputsOf(window_);
    if (const auto refused = refusedApplication(inputs.app)) {
        window_.messageBox(*refused);
        return;
    }
    const AddedEntry added = buildAddedEntry(inputs, desktop_.locale().numberFormat());
    if (added.invalidDelay) window_.messageBox(std::string{kInvalidDelayMessage});
    if (!added.entry.empty() && !window_.isClosed()) window_.listBox(control::List1).append(added.entry);
}

// Double-click deletes the selected entry; with nothing selected nothing happens.
void Form1::List1_DblClick() {
    ListBox& list = window_.listBox(control::List1);
    if (const auto position = list.selected()) list.removeAt(*position);
}

// Delete on the keyboard does what the double-click does, for those who do not use a mouse.
void Form1::List1_KeyDown(ControlKey key) {
    if (key == ControlKey::Delete) List1_DblClick();
}

void Form1::report(const std::string& message) {
    if (autoMode_) desktop_.program().writeStandardError(message);
    else window_.messageBox(message);
}

// A run ended by a close or a signal (the session's end) was stopped on purpose: nobody is told.
// Nothing is shown where no notification service runs.
void Form1::notifyAboutAutomaticRun() {
    if (!autoRunFinished_ || automaticModeSucceeded()) return;
    if (Cfg().GetValue(kNotifyName, false) == "0") return;
    const std::string logCommand = desktop_.notification().logCommand();
    const std::optional<RunNotification> notification =
        listFailure_ ? notificationForUnreadList(*listFailure_, logCommand) : notificationForRun(launcher_.tally(), logCommand);
    if (notification) desktop_.notification().notifyUser(notification->title, notification->body);
}

EZ_CFG& Form1::Cfg() {
    if (!cfg_) cfg_ = std::make_unique<EZ_CFG>(desktop_.files(), desktop_.locale());
    return *cfg_;
}

}  // namespace tav
