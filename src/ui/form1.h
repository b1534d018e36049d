#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launch/entry_launcher.h"
#include "launch/launch_runs.h"
#include "launch/run_notification.h"
#include "platform/desktop.h"
#include "platform/toolkit.h"
#include "settings/ez_cfg.h"
#include "ui/file_dialog.h"
#include "ui/main_window_design.h"
#include "ui/launch_list_document.h"

namespace tav {

// The main window's handlers: start-up, shut-down and every command.
class Form1 : public WindowEvents {
public:
    Form1(Window& window, Desktop& desktop);

    void load() override;
    void closeRequest() override;
    void userClose() override;
    void click(std::string_view name) override;
    void doubleClick(std::string_view name) override;
    void keyPress(std::string_view name, ControlKey key) override;
    void contextMenu(std::string_view name) override;
    void itemDragged(std::string_view name, int from, int to) override;
    void watchedFileChanged() override;

    // Each log line is also handed here as it is logged.
    void echoLogTo(std::function<void(const std::string&)> echo) { launcher_.echoLogTo(std::move(echo)); }
    // Whether the automatic mode read its list, launched every entry with success and typed every
    // keystroke command, to its end; or left the list to another automatic run under way.
    bool automaticModeSucceeded() const {
        return autoMode_ && (yielded_ || (!listFailure_ && autoRunFinished_ && launcher_.allDone()));
    }

    const std::string& ListFile() const { return listFile_; }
    const std::string& SettingsFile() const { return settingsFile_; }

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void List1_DblClick();
    void List1_KeyDown(ControlKey key);
    void List1_ContextMenu();

    // The launch list's own commands; each changes the window's list alone.
    void editSelectedEntry();
    void moveEntry(int from, int to);
    void moveSelectedEntry(int by);
    void turnSelectedEntryOffOrOn();
    // "Save Launcher List", and Yes at the close, which says nothing when it succeeds.
    void saveList(bool tellSaved);
    // While a command of the launch list has a dialog open no change on disk is followed; one that
    // came meanwhile is followed when the command has ended.
    class ListDialogScope {
    public:
        explicit ListDialogScope(Form1& form);
        ~ListDialogScope();
        ListDialogScope(const ListDialogScope&) = delete;
        ListDialogScope& operator=(const ListDialogScope&) = delete;

    private:
        Form1& form_;
        bool outer_;
    };
    void followListFile();
    std::optional<std::string> browseForFile();

    ListBox& launchList() { return window_.listBox(control::List1); }
    // A failure shown in a message box, or written to standard error when nobody is there to see it.
    void report(const std::string& message);
    // After an automatic run that failed, unless Notify=0: a notification says what failed.
    void notifyAboutAutomaticRun();
    // Whether this automatic run may use the data folder: false when another one holds it.
    bool claimAutomaticRun(const std::string& folder);
    void notify(const std::optional<RunNotification>& notification);
    EZ_CFG& Cfg();

    Window& window_;
    Desktop& desktop_;
    EntryLauncher launcher_;
    LaunchRuns runs_;
    bool autoMode_ = false;
    bool yielded_ = false;  // another automatic run had the data folder
    std::unique_ptr<RunLock> runLock_;
    std::optional<std::string> listFailure_;  // why the list was not read
    bool autoRunFinished_ = false;
    bool settingsRead_ = false;
    bool askToSave_ = true;
    bool listDialogOpen_ = false;
    bool fileChangePending_ = false;
    LaunchListDocument document_;
    std::string listFile_;
    std::string settingsFile_;
    std::unique_ptr<EZ_CFG> cfg_;
    std::unique_ptr<cFileDialog> FileDlg;
};

}  // namespace tav
