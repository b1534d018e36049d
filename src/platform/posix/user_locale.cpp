#include "platform/posix/user_locale.h"

#include <clocale>
#include <cwctype>
#include <optional>

#include "platform/portable/utf8.h"

namespace tav {

namespace {

NumberFormat currentNumberFormat() {
    const std::lconv* conventions = std::localeconv();
    NumberFormat format;
    if (conventions->decimal_point && *conventions->decimal_point) format.decimalPoint = conventions->decimal_point;
    if (conventions->thousands_sep) format.thousandsSeparator = conventions->thousands_sep;
    return format;
}

}  // namespace

UserLocale::UserLocale() {
    // An unknown locale name leaves the "C" locale in place, which is still a working one.
    std::setlocale(LC_ALL, "");
    format_ = currentNumberFormat();
}

std::string UserLocale::toLower(std::string_view text) const {
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::optional<Utf8Character> character = decodeUtf8(text, position);
        if (!character) {
            // Not a character: the byte stays as it is.
            lower.push_back(text[position++]);
            continue;
        }
        const auto lowered = static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(character->codePoint)));
        lower.append(encodeUtf8(lowered));
        position += character->length;
    }
    return lower;
}

std::size_t UserLocale::characterCount(std::string_view text) const { return utf8CharacterCount(text); }

}  // namespace tav
