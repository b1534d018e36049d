#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

struct Utf8Character {
    char32_t codePoint;
    std::size_t length;  // bytes
};

// The character whose UTF-8 bytes begin at `at`; nothing when the bytes there are not one in its
// shortest form (an overlong form, a surrogate, a code point above U+10FFFF, a cut sequence).
std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at = 0);

// The characters of a text; each byte that does not begin a valid character counts as one.
std::size_t utf8CharacterCount(std::string_view text);

// Whether every byte of the text belongs to a valid character.
bool isValidUtf8(std::string_view text);

// The UTF-8 bytes of a code point up to U+10FFFF.
std::string encodeUtf8(char32_t codePoint);

}  // namespace tav
