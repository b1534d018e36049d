#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/toolkit.h"

namespace tav {

// The working folder of a path: the text before its last separator, a root keeping its separator;
// the empty text (none) for a path without a separator.
std::string ParentFolder(std::string_view path, char separator);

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
