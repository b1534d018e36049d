/*
 * Decodes and encodes UTF-8 one character at a time. decodeUtf8 holds the rules of validity; the
 * two walks over a text advance by the length it returns and differ in what a failure means, one
 * byte onward or the end.
 */
#include "platform/portable/utf8.h"

namespace tav {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
// A smaller code point is an overlong form: C0 80 decodes to 0, below the 0x80 that two bytes
// begin at.
constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};  // by sequence length

bool isSurrogate(char32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A continuation byte, or one from 0xF8 up, begins no character.
    return 0;
}

}  // namespace

std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequenceLength(lead);
    // Subtracted rather than added, so that a large `at` cannot overflow; it is below the size
    // here.
    if (length == 0 || text.size() - at < length) return std::nullopt;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        point = (point << 6) | (next & 0x3F);
    }
    if (point < kShortest[length] || point > kLastCodePoint || isSurrogate(point)) return std::nullopt;
    return Utf8Character{point, length};
}

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const auto character = decodeUtf8(text, at);
        // One byte onward after a failure keeps the loop moving: a cut E2 82 counts as two.
        at += character ? character->length : 1;
    }
    return count;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto character = decodeUtf8(text, at);
        if (!character) return false;
        at += character->length;
    }
    return true;
}

std::string encodeUtf8(char32_t point) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (point < 0x80) return {byte(point)};
    if (point < 0x800) return {byte(0xC0 | (point >> 6)), byte(0x80 | (point & 0x3F))};
    if (point < 0x10000)
        return {byte(0xE0 | (point >> 12)), byte(0x80 | ((point >> 6) & 0x3F)), byte(0x80 | (point & 0x3F))};
    return {byte(0xF0 | (point >> 18)), byte(0x80 | ((point >> 12) & 0x3F)), byte(0x80 | ((point >> 6) & 0x3F)),
            byte(0x80 | (point & 0x3F))};
}

}  // namespace tav
