#include "platform/win32/win32_locale.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace tav::win32 {

namespace {

std::string userLocaleText(LCTYPE what, std::string_view fallback) {
    std::array<char, 16> buffer{};
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 1) return std::string{fallback};
    return std::string{buffer.data(), static_cast<std::size_t>(length - 1)};
}

}  // namespace

NumberFormat Win32Locale::numberFormat() const {
    return {userLocaleText(LOCALE_SDECIMAL, "."), userLocaleText(LOCALE_STHOUSAND, "")};
}

std::string Win32Locale::toLower(std::string_view text) const {
    std::string lower{text};
    // CharLowerBuffA counts in DWORD: lower a giant text piece by piece.
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t start = 0; start < lower.size(); start += kPiece)
        CharLowerBuffA(lower.data() + start, static_cast<DWORD>(std::min(kPiece, lower.size() - start)));
    return lower;
}

}  // namespace tav::win32
