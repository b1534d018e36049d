#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav {

// How the user's locale writes numbers; both separators are texts in the system's code page.
struct NumberFormat {
    std::string decimalPoint = ".";
    std::string thousandsSeparator;
};

// The user's locale and the system's code page, as far as the program depends on them.
class Locale {
public:
    virtual ~Locale() = default;
    virtual NumberFormat numberFormat() const = 0;
    // Locale-aware lower case; bytes that are not a valid character stay as they are.
    virtual std::string toLower(std::string_view text) const = 0;
    // U+00A5 YEN SIGN in the system's code page: the settings file's escape character.
    virtual std::string_view yenSign() const = 0;
    // The number of characters the text holds in the system's code page; a byte that is not part
    // of a valid character counts as one.
    virtual std::size_t characterCount(std::string_view text) const = 0;
    // A UTF-8 text in the system's code page; none when a character has no place in it, or would
    // not come back the same. Where the code page is UTF-8, the text itself.
    virtual std::optional<std::string> fromUtf8(std::string_view utf8) const { return std::string{utf8}; }
    // A text of the system's code page in UTF-8.
    virtual std::string toUtf8(std::string_view text) const { return std::string{text}; }
};

}  // namespace tav
