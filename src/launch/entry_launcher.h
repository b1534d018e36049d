#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launch/launch_entry.h"
#include "launch/launched_window.h"
#include "launch/launch_tally.h"
#include "platform/desktop.h"
#include "platform/toolkit.h"

namespace tav {

// The desktop's roles that a launch uses; a whole desktop serves as them.
struct LaunchServices {
    LaunchServices(Desktop& desktop);
    LaunchServices(Shell& shell, Keyboard& keyboard, WindowFocus& focus, const Clock& clock, ProgramContext& program,
                   const Locale& locale);

    Shell& shell;
    Keyboard& keyboard;
    WindowFocus& focus;
    const Clock& clock;
    ProgramContext& program;  // the folder separator, and standard error for what nobody would see
    const Locale& locale;
};

// Carries out one launch entry: shell open, one log line in the log list, and for an entry with
// commands (unless "No Commands" is checked) its delay and keystroke commands.
class EntryLauncher {
public:
    EntryLauncher(Window& window, LaunchServices services, const CheckBox& noCommands, ListBox& log);

    void LaunchEntry(const std::string& entry);
    // Types one keystroke command into the focused window; the reason when it was not typed.
    Status SendCommand(std::string_view command);
    // Waits while the window handles its events; returns at once when the window has closed.
    void Pause(std::int32_t milliseconds);

    // Each log line is also handed here as it is logged.
    void echoLogTo(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }
    // Where the keys of the launches that follow go (the settings file's KeysGoTo).
    void setKeysGoTo(KeysGoTo keysGoTo) { keysGoTo_ = keysGoTo; }
    // Whether every launch so far was accepted and every keystroke command typed.
    bool allDone() const { return tally_.allDone(); }
    // What failed in the launches so far, by entry.
    const LaunchTally& tally() const { return tally_; }
    // A run of the window counts its own failures.
    void startTally() { tally_ = {}; }

private:
    ShellOpened open(std::string_view path);
    void log(std::string line);
    void missedCommands(std::string line);
    void sendCommands(const CommandPieces& pieces, LaunchedWindow& target);
    bool interruptedByClose();
    // Before each batch of keys `mayType` says whether they may go; with none they always may.
    Status typeCommand(std::string_view command, const std::function<Status()>& mayType);
    Status keysMayGo(LaunchedWindow& target);
    Status sendBatches(std::string_view command, const std::function<Status()>& mayType);
    Status sendThroughRoute(std::span<const KeyStroke> batch);
    std::string keyRouteFailure(const Status& sent);

    Window& window_;
    LaunchServices desktop_;
    const CheckBox& noCommands_;
    ListBox& log_;
    std::function<void(const std::string&)> echo_;
    KeysGoTo keysGoTo_ = KeysGoTo::Launched;
    bool keyFailureReported_ = false;
    bool cannotTellReported_ = false;
    LaunchTally tally_;
};

}  // namespace tav
