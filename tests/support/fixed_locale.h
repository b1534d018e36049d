#pragma once

#include <string>

#include "platform/locale.h"
#include "platform/portable/utf8.h"

namespace tav::test {

// A locale whose number format a test sets; lower case for ASCII letters. Its code page is UTF-8,
// or Latin-1 where a test asks (a Western ANSI code page: characters up to U+00FF, one byte each).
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
    std::optional<std::string> fromUtf8(std::string_view utf8) const override {
        if (!latin1) return std::string{utf8};
        std::string text;
        for (std::size_t at = 0; at < utf8.size();) {
            const auto character = decodeUtf8(utf8, at);
            if (!character || character->codePoint > 0xFF) return std::nullopt;
            text.push_back(static_cast<char>(character->codePoint));
            at += character->length;
        }
        return text;
    }
    std::string toUtf8(std::string_view text) const override {
        if (!latin1) return std::string{text};
        std::string utf8;
        for (const char c : text) utf8 += encodeUtf8(static_cast<unsigned char>(c));
        return utf8;
    }

    NumberFormat format;
    bool latin1 = false;
};

}  // namespace tav::test
