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

namespace tav {

// The shell's answer to an accepted open.
inline constexpr std::int32_t kShellOpenAccepted = 42;

// The operating system's services that the program calls.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens a program, document, folder or URL with its default handler; 42 when accepted, otherwise
    // the Windows code that fits (2 file not found, 3 path not found, 5 access denied, 11 bad format,
    // 31 no association, 8 out of memory, 0 other). An empty working folder means none.
    virtual std::int32_t shellOpen(WindowHandle owner, const std::string& file,
                                   const std::string& workingFolder) = 0;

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

    // Where starting at login is registered: the autostart file, or the Run key's value.
    virtual std::string startAtLoginPlace() const = 0;
    // Registers the running program to start with -auto at login, or removes that registration.
    virtual Status setStartAtLogin(bool enabled) = 0;
};

}  // namespace tav
