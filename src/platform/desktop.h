#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/portable/key_notation.h"
#include "platform/locale.h"
#include "platform/status.h"
#include "platform/toolkit.h"
#include "platform/window_focus.h"

namespace tav {

// What a change of the start at login did.
struct LoginChange {
    enum class Outcome { Registered, Removed, WasNotSet };
    Outcome outcome;
    // Registered: why the session will not start what was written; empty when it will.
    std::string wontStart = {};
    // Registered: another registration that starts the program at login too (a user service).
    std::string alsoStartedBy = {};
};

// The shell's answer to an accepted open.
inline constexpr std::int32_t kShellOpenAccepted = 42;

// The shell's answer to an open: its code, and what it started.
struct ShellOpened {
    std::int32_t code;
    Launched launched;
};

// The operating system's services that the program calls.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens a program, document, folder or URL with its default handler; 42 when accepted, otherwise
    // the Windows code that fits (2 file not found, 3 path not found, 5 access denied, 11 bad format,
    // 31 no association, 8 out of memory, 0 other). An empty working folder means none.
    virtual ShellOpened shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) = 0;
    // Which window has the keyboard focus, and whose it is.
    virtual WindowFocus& windowFocus() = 0;
    // The code that shellOpen would answer now, from the same checks, opening nothing; a relative
    // path is looked up from the current folder, as shellOpen does.
    virtual std::int32_t checkShellOpen(const std::string& file) = 0;

    // Types the strokes into the window that has the keyboard focus; returns once they have reached
    // the window system, or refuses with the reason when keys cannot be sent at all.
    virtual Status sendKeys(std::span<const KeyStroke> strokes) = 0;
    // Whether this session's key route can type every stroke, typing none; the reason names the first
    // character that no key types, or why there is no key route at all. With no strokes: whether there
    // is a key route at all.
    virtual Status checkTypable(std::span<const KeyStroke> strokes) = 0;

    virtual std::chrono::steady_clock::time_point now() const = 0;

    // The folder of the program's own executable: no trailing separator except at a root.
    virtual std::string programFolder() const = 0;
    virtual Status setCurrentFolder(const std::string& folder) = 0;
    // The argument text after the program's own name, as one text.
    virtual std::string commandLine() const = 0;
    // "/" on Linux, "\" on Windows.
    virtual char folderSeparator() const = 0;

    virtual FileSystem& files() = 0;
    virtual const Locale& locale() const = 0;

    // For failures that nobody is there to see in a message box.
    virtual void writeStandardError(std::string_view line) = 0;

    // The user's own folder for the program's files when the program's folder cannot hold them:
    // $XDG_CONFIG_HOME/tavrolin (~/.config/tavrolin) on Linux, %APPDATA%\Tavrolin on Windows.
    virtual std::string userDataFolder() const = 0;

    // Shows the user a notification of the desktop's own, waiting for it a second at most; a
    // failure says why none could be shown (no notification service, no tray).
    virtual Status notifyUser(const std::string& title, const std::string& body) = 0;
    // The command that shows this run's log, where a service manager keeps it; empty where none does.
    virtual std::string logCommand() const = 0;

    // Where starting at login is registered: the autostart file, or the Run key's value.
    virtual std::string startAtLoginPlace() const = 0;
    // Registers the running program to start with -auto at login, or removes that registration.
    virtual Result<LoginChange> setStartAtLogin(bool enabled) = 0;
};

}  // namespace tav
