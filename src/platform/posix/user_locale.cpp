#include "platform/posix/user_locale.h"

#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>

namespace tav {

namespace {

NumberFormat currentNumberFormat() {
    const std::lconv* conventions = std::localeconv();
    NumberFormat format;
    if (conventions->decimal_point && *conventions->decimal_point) format.decimalPoint = conventions->decimal_point;
    if (conventions->thousands_sep) format.thousandsSeparator = conventions->thousands_sep;
    return format;
}

constexpr std::size_t kInvalid = static_cast<std::size_t>(-1);
constexpr std::size_t kIncomplete = static_cast<std::size_t>(-2);

}  // namespace

UserLocale::UserLocale() {
    // An unknown locale name leaves the "C" locale in place, which is still a working one.
    std::setlocale(LC_ALL, "");
    format_ = currentNumberFormat();
}

std::string UserLocale::toLower(std::string_view text) const {
    std::string lower;
    lower.reserve(text.size());
    std::mbstate_t state{};
    std::size_t position = 0;
    while (position < text.size()) {
        wchar_t character = 0;
        const std::size_t length = std::mbrtowc(&character, text.data() + position, text.size() - position, &state);
        if (length == kInvalid || length == kIncomplete) {
            // Not a character: the byte stays as it is, and reading starts afresh after it.
            lower.push_back(text[position++]);
            state = std::mbstate_t{};
            continue;
        }
        const std::size_t consumed = length == 0 ? 1 : length;  // an embedded NUL is one byte
        char encoded[MB_LEN_MAX];
        std::mbstate_t encodeState{};
        const std::size_t written =
            std::wcrtomb(encoded, static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(character))), &encodeState);
        if (written == kInvalid)
            lower.append(text.substr(position, consumed));
        else
            lower.append(encoded, written);
        position += consumed;
    }
    return lower;
}

}  // namespace tav
