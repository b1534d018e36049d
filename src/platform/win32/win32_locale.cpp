#include "platform/win32/win32_locale.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/win32/ansi_text.h"
#include "platform/win32/wide_text.h"

namespace tav::win32 {

namespace {

std::string userLocaleText(LCTYPE what, std::string_view fallback) {
    std::array<char, 16> buffer{};
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 1) return std::string{fallback};
    return std::string{buffer.data(), static_cast<std::size_t>(length - 1)};
}

// The wide text in the ANSI code page; none when a character has no place in it.
std::optional<std::string> ansiFromWide(std::wstring_view wide) {
    if (wide.empty()) return std::string{};
    const int size = static_cast<int>(wide.size());
    BOOL stoodIn = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &stoodIn);
    if (length <= 0 || stoodIn) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length, nullptr, &stoodIn);
    if (stoodIn) return std::nullopt;
    return ansi;
}

}  // namespace

std::optional<std::string> Win32Locale::fromUtf8(std::string_view utf8) const {
    const std::wstring wide = wideFromUtf8(utf8);
    std::optional<std::string> ansi = ansiFromWide(wide);
    // Only a text that comes back byte for byte is taken: the list is written back as it was read.
    if (!ansi || wideFromAnsi(*ansi) != wide) return std::nullopt;
    return ansi;
}

std::string Win32Locale::toUtf8(std::string_view text) const { return utf8FromWide(wideFromAnsi(text)); }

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

std::size_t Win32Locale::characterCount(std::string_view text) const {
    // A lead byte of a double-byte code page and its trail byte are one character.
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
    return count;
}

}  // namespace tav::win32
