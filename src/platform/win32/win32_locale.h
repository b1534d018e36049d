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
};

}  // namespace tav::win32
