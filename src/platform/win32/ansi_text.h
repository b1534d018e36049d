#pragma once

#include <string>
#include <string_view>

namespace tav::win32 {

// A text of the ANSI code page in UTF-16, for the W functions.
std::wstring wideFromAnsi(std::string_view text);

}  // namespace tav::win32
