#pragma once

#include <windows.h>

#include <string_view>

namespace tav::win32 {

// A message box with one of the program's own UTF-8 messages, which may name a path outside the
// ANSI code page.
int showMessageBox(HWND owner, std::string_view text, std::string_view title, UINT style);

}  // namespace tav::win32
