#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/toolkit.h"

namespace tav {

// Carries out one launch entry: shell open, one log line in the log list, and for an entry with
// commands (unless "No Commands" is checked) its delay and keystroke commands.
class EntryLauncher {
public:
    EntryLauncher(Window& window, Desktop& desktop, const CheckBox& noCommands, ListBox& log);

    void LaunchEntry(const std::string& entry);
    // Types one keystroke command; the reason when it was not typed.
    Status SendCommand(std::string_view command);
    // Waits while the window handles its events; returns at once when the window has closed.
    void Pause(std::int32_t milliseconds);

    // Each log line is also handed here as it is logged.
    void echoLogTo(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }
    // Whether every launch so far was accepted and every keystroke command typed.
    bool allDone() const { return allDone_; }

private:
    void log(const std::string& line);
    void sendCommands(const std::vector<std::string>& pieces);
    std::string keyRouteFailure(const Status& sent);
    Status eachBatch(const std::string& sequence, const std::function<Status(std::span<const KeyStroke>)>& take);

    Window& window_;
    Desktop& desktop_;
    const CheckBox& noCommands_;
    ListBox& log_;
    std::function<void(const std::string&)> echo_;
    bool keyFailureReported_ = false;
    bool allDone_ = true;
};

}  // namespace tav
