#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launch/launch_entry.h"
#include "platform/desktop.h"

namespace tav {

// Finds what an entry will not do when it is launched, without opening or typing anything: a path
// that will not open (a NUL byte in it included), commands without a usable delay, commands the
// notation refuses or the key route cannot type (by the launch's own check), a path cut short by
// a character an entry cannot hold. Each problem is told in the words of the launch log where it
// has them.
class EntryCheck {
public:
    EntryCheck(Shell& shell, Keyboard& keyboard, const Locale& locale) : shell_{shell}, keyboard_{keyboard}, locale_{locale} {}

    std::vector<std::string> problemsOf(const std::string& entry);
    // Why keystroke commands could not be checked against the key route (no display, no route);
    // none while it answered or was not needed.
    const std::optional<std::string>& keyRouteUnchecked() const { return keyRouteUnchecked_; }

private:
    std::optional<std::string> uncutPath(const std::string& entry, std::string_view path, std::int32_t code);
    void addCommandProblems(const EntryParts& parts, std::vector<std::string>& problems);

    Shell& shell_;
    Keyboard& keyboard_;
    const Locale& locale_;
    std::optional<std::string> keyRouteUnchecked_;
};

// The outcome of `tavrolin --check`.
struct ListCheck {
    int exitStatus = 0;  // 0 nothing found, 1 problems found, 2 the list could not be read
    std::string output;  // "Line N: problem; problem" for each entry with problems, then a summary
    std::string errors;
};

// Reads the list file, makes runFolder the current folder (where the automatic mode resolves
// relative paths; none when empty), and checks every entry. Nothing is written.
ListCheck checkLaunchList(Desktop& desktop, const std::string& listFile, const std::string& runFolder);

}  // namespace tav
