#pragma once

#include <string>

#include "platform/locale.h"
#include "platform/portable/utf8.h"

namespace tav::test {

// A locale whose number format a test sets; lower case for ASCII letters.
class FixedLocale : public Locale {
public:
    NumberFormat numberFormat() const override { return format; }
    std::string toLower(std::string_view text) const override {
        std::string lower{text};
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    std::string_view yenSign() const override { return "\xC2\xA5"; }
    std::size_t characterCount(std::string_view text) const override { return utf8CharacterCount(text); }

    NumberFormat format;
};

}  // namespace tav::test
