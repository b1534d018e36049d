#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace tav {

enum class ProgramMode { Window, Automatic, Help, Version, Check, StartAtLogin, NoStartAtLogin, UnknownOption };

// The mode the program's own arguments ask for: "-auto" alone in any letter case is the automatic
// mode; --help, -h, --version, --check [FILE], --start-at-login and --no-start-at-login their own; any
// other text that begins with "--" is a mistaken option; anything else the window. Blanks around the
// whole text do not count.
ProgramMode programModeOf(std::string_view argumentText, const Locale& locale);

// The list that "--check" or "--check FILE" asks to check: FILE (unquoted), or the empty text for
// the data folder's list; none for any other argument text.
std::optional<std::string> listToCheck(std::string_view argumentText);

// What a mode that only answers prints, and its exit status.
struct Answer {
    int exitStatus = 0;
    std::string output;  // lines, each ended by "\n"
    std::string errors;
};

// The answer of the help, the version and the start-at-login switches; none for the window and
// the automatic mode. None of them touches the launch list.
std::optional<Answer> answerTo(ProgramMode mode, Desktop& desktop);

}  // namespace tav
