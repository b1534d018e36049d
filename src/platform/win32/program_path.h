#pragma once

#include <string>

namespace tav::win32 {

// The running program's full path.
std::wstring modulePath();

}  // namespace tav::win32
