#pragma once

#include <string>

#include "platform/status.h"

namespace tav::win32 {

// Starting at login is the value "Tavrolin" of the user's Run key, the command line that Windows
// runs at each login: the program's full path in quotes, then -auto.
std::string runKeyPlace();
std::wstring runCommandFor(const std::wstring& program);
Status setRunCommand(const std::wstring& command);
// True when the value was there and is removed, false when there was none to remove.
Result<bool> deleteRunCommand();

}  // namespace tav::win32
