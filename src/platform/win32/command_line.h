#pragma once

#include <string>
#include <string_view>

namespace tav::win32 {

// The argument text of a process command line: the program's own name (quoted or not) and the
// blanks after it skipped, the rest as it stands.
std::string argumentsAfterProgramName(std::string_view commandLine);

}  // namespace tav::win32
