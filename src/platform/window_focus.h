#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tav {

// What one accepted open started, as far as the shell tells, so that its windows can be told from
// any other program's.
struct Launched {
    // The process started; 0 when the shell named none (the open went to a program already running).
    std::int64_t process = 0;
    // The start-up notification id handed to it; empty when none was.
    std::string startupId;
    // The well-known bus name of an application started over D-Bus (no process is named then): the
    // name's owner is the launch's process once the activation has started it.
    std::string busName;
    // The backend's hold on the process while its windows are looked for (on Windows its handle, so
    // that its id is not given to another process meanwhile).
    std::shared_ptr<void> hold;

    bool known() const { return process != 0 || !startupId.empty() || !busName.empty(); }
};

// Where the keyboard focus is, seen from one launch.
enum class FocusOnLaunch {
    Focused,      // the focused window belongs to the launched program
    Unfocused,    // the program has a window, and it does not have the focus
    NoWindowYet,  // no window of it yet, and it still runs
    Ended,        // the program and every process of its session ended without a window
    CannotTell,   // this desktop does not tell which window has the focus
    NoDisplay,    // there is no display to tell about (the key route says why keys cannot go)
};

// A window as the backend names it (an X window, a sway node, an HWND); 0 for none.
using WindowId = std::uint64_t;

// What one look found: where the focus is, and the launch's window: the one that lacks the focus
// (Unfocused), or the focused one where the backend names it.
struct FoundWindow {
    FocusOnLaunch focus;
    WindowId window = 0;
};

// The desktop's view of the focus, for typing only into a launched program's window.
class WindowFocus {
public:
    virtual ~WindowFocus() = default;

    // Returns without waiting beyond a short bound for the window system.
    virtual FoundWindow find(const Launched& launched) = 0;
    // Asks the desktop to give the focus to that window, as a pager would; a window of 0 is none.
    virtual void activate(const FoundWindow& found) = 0;
};

}  // namespace tav
