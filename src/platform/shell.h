#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit.h"
#include "platform/window_focus.h"

namespace tav {

// The shell's answer to an accepted open.
inline constexpr std::int32_t kShellOpenAccepted = 42;

// The shell's answer to an open: its code, and what it started.
struct ShellOpened {
    std::int32_t code;
    Launched launched;
};

// The shell's open of an entry's path, and the same checks without opening.
class Shell {
public:
    virtual ~Shell() = default;

    // Opens a program, document, folder or URL with its default handler; 42 when accepted, otherwise
    // the Windows code that fits (2 file not found, 3 path not found, 5 access denied, 11 bad format,
    // 31 no association, 8 out of memory, 0 other). An empty working folder means none.
    virtual ShellOpened shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) = 0;
    // The code that shellOpen would answer now, from the same checks, opening nothing; a relative
    // path is looked up from the current folder, as shellOpen does.
    virtual std::int32_t checkShellOpen(const std::string& file) = 0;
};

}  // namespace tav
