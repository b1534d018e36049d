#pragma once

#include <windows.h>

#include <string>

#include "platform/window_focus.h"

namespace tav::win32 {

// The foreground window belongs to a launch when its process is the launched one or a descendant
// of it; the launch's hold is its process handle, which keeps its id from being reused.
class Win32WindowFocus : public WindowFocus {
public:
    FoundWindow find(const Launched& launched) override;
    // SetForegroundWindow, which the launched process was allowed to take when it started.
    void activate(const FoundWindow& found) override;
};

// What one ShellExecuteExA started, holding its process handle; nothing when it named none.
Launched launchedProcess(HANDLE process);

// What an open of a shortcut (.lnk) started, for which the shell names no process: a process of
// the shortcut's target that was created since the launch began, looked for a short while.
// Nothing for any other file, or when none appeared (the program ran already and took the open).
Launched launchedByShortcut(const std::string& file, const FILETIME& launchBegan);

}  // namespace tav::win32
