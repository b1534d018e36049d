#pragma once

#include <cstdint>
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
    void SendCommand(std::string_view command);
    // Waits while the window handles its events; returns at once when the window has closed.
    void Pause(std::int32_t milliseconds);

private:
    Window& window_;
    Desktop& desktop_;
    const CheckBox& noCommands_;
    ListBox& log_;
    bool keyFailureReported_ = false;
};

}  // namespace tav
