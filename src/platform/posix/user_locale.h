#pragma once

#include <string>
#include <string_view>

#include "platform/locale.h"

namespace tav {

// The user's locale as the environment names it (LANG, LC_ALL ...), with texts in UTF-8.
// Constructing one makes that locale the program's C locale.
class UserLocale : public Locale {
public:
    UserLocale();

    NumberFormat numberFormat() const override { return format_; }
    std::string toLower(std::string_view text) const override;
    std::string_view yenSign() const override { return "\xC2\xA5"; }
    std::size_t characterCount(std::string_view text) const override;

private:
    NumberFormat format_;
};

}  // namespace tav
