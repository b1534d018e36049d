/*
 * Converts ANSI text to UTF-16 in two calls, the first measuring, the second filling.
 */
#include "platform/win32/ansi_text.h"

#include <windows.h>

#include <algorithm>

namespace tav::win32 {

std::wstring wideFromAnsi(std::string_view text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // Empty text or a failed measurement gives 0, hence an empty result.
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace tav::win32
