#pragma once

#include <string>
#include <string_view>

namespace tav::win32 {

// The program's own texts (its messages, the system's reasons, the paths of its own files) are
// UTF-8 on Windows, so that a path outside the ANSI code page survives; the W functions take them
// as UTF-16. What the user's files hold (entries, settings, the log) stays in the ANSI code page.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace tav::win32
