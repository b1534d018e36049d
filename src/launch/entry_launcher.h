#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/toolkit.h"

namespace tav {

// Carries out one launch entry: shell open, one log line in List2, and for an entry with commands
// its delay and keystroke commands.
class EntryLauncher {
public:
    EntryLauncher(Window& window, Desktop& desktop);

    void LaunchEntry(const std::string& entry);
    void SendCommand(std::string_view command);
    // Waits while the window handles its events; returns at once when the window has closed.
    void Pause(std::int32_t milliseconds);

private:
    Window& window_;
    Desktop& desktop_;
    bool keyFailureReported_ = false;
};

}  // namespace tav
