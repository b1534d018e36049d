#include "ui/form1.h"

#include <algorithm>

#include "launch/launch_entry.h"
#include "launch/launch_list_file.h"
#include "ui/entry_editing.h"
#include "platform/portable/data_folder.h"
#include "platform/portable/path.h"
#include "platform/portable/text.h"
#include "settings/window_position.h"
#include "ui/main_window_design.h"

namespace tav {

namespace {

// Settings keys the program only reads: where keystroke commands go, whether a failed run is
// told in a notification, and whether a close with unsaved changes asks first.
constexpr std::string_view kKeysGoToName = "KeysGoTo";
constexpr std::string_view kNotifyName = "Notify";
constexpr std::string_view kAskToSaveName = "AskToSave";

constexpr std::string_view kSaveQuestion = "Save the changes to the launch list?";
const std::string kReplaceQuestion =
    std::string{kListFileName} + " was changed by another program. Replace it with this list?";

constexpr std::string_view kEntryDialogTitle = "Edit Entry";

const ControlDesign& designOf(std::string_view name) {
    const auto& controls = mainWindowDesign().controls;
    return *std::ranges::find(controls, name, &ControlDesign::name);
}

std::string captionOf(std::string_view name) { return std::string{designOf(name).caption}; }

// The entry dialog speaks as the window's inputs do: their labels, and txtDelay's start and limit.
EntryDialog entryDialogFor(const std::string& entry) {
    return {std::string{kEntryDialogTitle},
            {captionOf(control::Label1), captionOf(control::Label2), captionOf(control::Label3)},
            fieldsOf(entry, captionOf(control::txtDelay)),
            designOf(control::txtDelay).maxLength,
            {},
            {}};
}

// The three inputs from which "Add" and "Test" build an entry, as the window holds them.
EntryInputs entryInputsOf(Window& window) {
    return {window.textBox(control::txtApp).text(), window.textBox(control::txtDelay).text(),
            window.textBox(control::txtCommands).text()};
}

}  // namespace

Form1::ListDialogScope::ListDialogScope(Form1& form) : form_{form}, outer_{!form.listDialogOpen_} {
    form_.listDialogOpen_ = true;
}

Form1::ListDialogScope::~ListDialogScope() {
    if (!outer_) return;
    form_.listDialogOpen_ = false;
    if (form_.fileChangePending_ && !form_.window_.isClosed()) form_.followListFile();
}

Form1::Form1(Window& window, Desktop& desktop)
    : window_{window},
      desktop_{desktop},
      launcher_{window, desktop, window.checkBox(control::Check1), window.listBox(control::List2)},
      runs_{window, launcher_, window.listBox(control::List1), window.checkBox(control::Check2)},
      document_{desktop.files(), desktop.locale(), window.listBox(control::List1)} {}

void Form1::load() {
    autoMode_ = IsAutoMode(desktop_.program().commandLine(), desktop_.locale());

    const Result<std::string> data = openDataFolder(desktop_.program(), desktop_.files());
    // A folder that could not be made still names the files in the messages that follow.
    const std::string folder = data ? *data : chooseDataFolder(desktop_.program(), desktop_.files());
    if (!data)
        report(data.reason());
    else if (const Status changed = desktop_.program().setCurrentFolder(folder); !changed)
        report("Cannot make " + folder + " the current folder: " + changed.reason());
    if (autoMode_ && data && !claimAutomaticRun(folder)) {
        yielded_ = true;
        window_.close();
        return;
    }
    const char separator = desktop_.program().folderSeparator();
    listFile_ = joinPath(folder, kListFileName, separator);
    settingsFile_ = joinPath(folder, kSettingsFileName, separator);
    document_.setFile(listFile_);

    // A folder that could not be made holds no list to load and takes no new one; its message said so.
    if (!data) listFailure_ = data.reason();
    if (data) {
        if (const std::string notice = UnfinishedSaveNotice(desktop_.files(), listFile_); !notice.empty()) report(notice);
        if (const Status loaded = document_.load(); !loaded) {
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
    askToSave_ = Cfg().GetValue(kAskToSaveName, false) != "0";

    if (autoMode_) {
        autoRunFinished_ = runs_.RunAutoMode();
        notifyAboutAutomaticRun();
    } else if (data) {
        window_.watchFile(listFile_);
    }
}

// A lock that cannot be had at all is no reason to launch nothing at login: the run goes on.
bool Form1::claimAutomaticRun(const std::string& folder) {
    Result<std::unique_ptr<RunLock>> claim = desktop_.files().lockAutomaticRun(folder);
    if (!claim) {
        desktop_.program().writeStandardError("Cannot make sure that no other automatic run uses " + folder + ": " +
                                    claim.reason() + ". Launching all the same.");
        return true;
    }
    if (!*claim) {
        desktop_.program().writeStandardError("Another automatic run of the list in " + folder +
                                    " is under way; this one launches nothing.");
        return false;
    }
    runLock_ = std::move(*claim);
    return true;
}

void Form1::closeRequest() {
    if (settingsRead_) SaveWindowPosition(Cfg(), window_, settingsFile_, desktop_.locale());
}

// Either answer closes: the close is never refused.
void Form1::userClose() {
    if (window_.isClosed() || !settingsRead_ || !askToSave_ || !document_.hasUnsavedChanges()) return;
    if (window_.askYesNo(std::string{kSaveQuestion}) && !window_.isClosed()) saveList(false);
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

void Form1::contextMenu(std::string_view name) {
    if (name == control::List1) List1_ContextMenu();
}

void Form1::itemDragged(std::string_view name, int from, int to) {
    if (name == control::List1) moveEntry(from, to);
}

// With changes of its own the window keeps its list; Save asks before it replaces the file.
void Form1::watchedFileChanged() {
    if (window_.isClosed() || !settingsRead_) return;
    if (listDialogOpen_) {
        fileChangePending_ = true;
        return;
    }
    followListFile();
}

void Form1::followListFile() {
    fileChangePending_ = false;
    if (!document_.hasUnsavedChanges() && document_.fileChanged()) document_.reload();
}

// Launch All: a run that closes the window takes its log along, so its failures are told.
void Form1::Command1_Click() {
    launcher_.startTally();
    if (!runs_.LaunchAll() || !window_.isClosed()) return;
    notify(notificationForWindowRun(launcher_.tally()));
}

// Launch Selected
void Form1::Command2_Click() { runs_.LaunchSelected(); }

// Clear Log Window
void Form1::Command3_Click() { window_.listBox(control::List2).clear(); }

// Save Launcher List
void Form1::Command4_Click() { saveList(true); }

// A file changed under a list without changes of its own is followed first, and then saved as it
// now is; one under changes is replaced only when the user says so.
void Form1::saveList(bool tellSaved) {
    const ListDialogScope scope{*this};
    if (document_.fileChanged()) {
        if (!document_.hasUnsavedChanges()) document_.reload();
        else if (!window_.askYesNo(kReplaceQuestion) || window_.isClosed()) return;
    }
    if (const Status saved = document_.save(); !saved) window_.messageBox(saved.reason());
    else if (tellSaved) window_.messageBox(std::string{kListSavedMessage});
}

// The browse button.
void Form1::Command5_Click() {
    if (const std::optional<std::string> path = browseForFile()) window_.textBox(control::txtApp).setText(*path);
}

// Any failure ends it silently, and so does a window closed while the dialog was open.
std::optional<std::string> Form1::browseForFile() {
    try {
        if (!FileDlg) FileDlg = std::make_unique<cFileDialog>(window_, desktop_.program(), desktop_.locale());
        FileDlg->CancelError(true);
        FileDlg->Filter("All Files (*.*)|*.*");
        FileDlg->ShowOpen();
        if (window_.isClosed() || FileDlg->Cancel()) return std::nullopt;
        return FileDlg->FileName();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Test: the entry the inputs make, launched without being stored.
void Form1::Command6_Click() {
    const EntryInputs inputs = entryInputsOf(window_);
    if (trim(inputs.app).empty()) {
        window_.messageBox(std::string{kNoApplicationMessage});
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
    ListBox& list = launchList();
    if (const auto position = list.selected()) list.removeAt(*position);
}

// Delete on the keyboard does what the double-click does, for those who do not use a mouse.
void Form1::List1_KeyDown(ControlKey key) {
    switch (key) {
    case ControlKey::Delete: List1_DblClick(); break;
    case ControlKey::Enter:
    case ControlKey::F2: editSelectedEntry(); break;
    case ControlKey::MoveUp: moveSelectedEntry(-1); break;
    case ControlKey::MoveDown: moveSelectedEntry(1); break;
    }
}

void Form1::List1_ContextMenu() {
    ListBox& list = launchList();
    const std::optional<int> selected = list.selected();
    const bool turnedOff = selected && isTurnedOff(list.item(*selected));
    const std::vector<MenuItem> items = listMenuFor(selected, list.count(), turnedOff);
    const ListDialogScope scope{*this};
    const std::optional<int> chosen = window_.showMenu(items);
    if (!chosen || window_.isClosed() || list.selected() != selected) return;
    switch (static_cast<ListCommand>(*chosen)) {
    case ListCommand::Edit: editSelectedEntry(); break;
    case ListCommand::MoveUp: moveSelectedEntry(-1); break;
    case ListCommand::MoveDown: moveSelectedEntry(1); break;
    case ListCommand::TurnOffOrOn: turnSelectedEntryOffOrOn(); break;
    case ListCommand::Delete: List1_DblClick(); break;
    }
}

// OK puts the entry back in its place, unless the list changed under the dialog (a run's wait).
void Form1::editSelectedEntry() {
    const ListDialogScope scope{*this};
    ListBox& list = launchList();
    const std::optional<int> position = list.selected();
    if (!position) return;
    const std::string entry = list.item(*position);
    const NumberFormat& format = desktop_.locale().numberFormat();
    EntryDialog dialog = entryDialogFor(entry);
    dialog.refusal = [&format](const EntryFields& fields) { return refusalOf(fields, format); };
    dialog.browse = [this] { return browseForFile(); };
    const EntryFields before = dialog.fields;
    if (!window_.editEntry(dialog) || window_.isClosed()) return;
    if (*position >= list.count() || list.item(*position) != entry) return;
    list.removeAt(*position);
    list.insertAt(*position, editedEntry(entry, before, dialog.fields, format));
    list.select(*position);
}

void Form1::moveEntry(int from, int to) {
    ListBox& list = launchList();
    if (from == to || from < 0 || to < 0 || from >= list.count() || to >= list.count()) return;
    std::string entry = list.item(from);
    list.removeAt(from);
    list.insertAt(to, std::move(entry));
    list.select(to);
}

void Form1::moveSelectedEntry(int by) {
    if (const std::optional<int> position = launchList().selected()) moveEntry(*position, *position + by);
}

void Form1::turnSelectedEntryOffOrOn() {
    ListBox& list = launchList();
    const std::optional<int> position = list.selected();
    if (!position) return;
    const std::string entry = list.item(*position);
    list.removeAt(*position);
    list.insertAt(*position, isTurnedOff(entry) ? turnedOn(entry) : turnedOff(entry));
    list.select(*position);
}


void Form1::report(const std::string& message) {
    if (autoMode_) desktop_.program().writeStandardError(message);
    else window_.messageBox(message);
}

// A run ended by a close or a signal (the session's end) was stopped on purpose: nobody is told.
// Nothing is shown where no notification service runs.
void Form1::notifyAboutAutomaticRun() {
    if (!autoRunFinished_ || automaticModeSucceeded()) return;
    const std::string logCommand = desktop_.notification().logCommand();
    notify(listFailure_ ? notificationForUnreadList(*listFailure_, logCommand) : notificationForRun(launcher_.tally(), logCommand));
}

void Form1::notify(const std::optional<RunNotification>& notification) {
    if (!notification || Cfg().GetValue(kNotifyName, false) == "0") return;
    desktop_.notification().notifyUser(notification->title, notification->body);
}

EZ_CFG& Form1::Cfg() {
    if (!cfg_) cfg_ = std::make_unique<EZ_CFG>(desktop_.files(), desktop_.locale());
    return *cfg_;
}

}  // namespace tav
