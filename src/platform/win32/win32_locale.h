#pragma once

#include "platform/locale.h"

namespace tav::win32 {

// The user locale's number separators and the ANSI code page's lower case.
class Win32Locale : public Locale {
public:
    NumberFormat numberFormat() const override;
    std::string toLower(std::string_view text) const override;
    std::string_view yenSign() const override { return "\xA5"; }
    std::size_t characterCount(std::string_view text) const override;
    // Through UTF-16, with no best-fit stand-in: a character the ANSI code page lacks refuses the text.
    std::optional<std::string> fromUtf8(std::string_view utf8) const override;
    std::string toUtf8(std::string_view text) const override;
};

}  // namespace tav::win32
