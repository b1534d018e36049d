/*
 * Checks decodeUtf8, encodeUtf8 and utf8CharacterCount on raw bytes. Decoding gives a code point
 * with its length in bytes, or no value for malformed input; each good case is encoded again and
 * must give the same bytes. The count gives a number for malformed text too, taking a byte that
 * starts no valid character as one.
 */
#include "platform/portable/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

using namespace std::string_literals;

TEST(Utf8, DecodesOneCharacterInItsShortestFormAndNothingElse) {
    struct Case {
        std::string bytes;
        std::optional<char32_t> codePoint;
        std::size_t length = 0;
    };
    // Good cases stand at the edges of the lengths: 0x7F is the last of one byte, 0x7FF of two,
    // 0xFFFF of three. A NUL decodes to code point 0, which is not the same as no value.
    const std::vector<Case> cases{
        {"a", U'a', 1},
        {"\0"s, 0, 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\xA5", 0xA5, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xED\x9F\xBF", 0xD7FF, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\xC3\xA9x", 0xE9, 2},  // only the first character
        {"", std::nullopt},
        {"\x80", std::nullopt},
        {"\xBF", std::nullopt},
        {"\xC0\xAF", std::nullopt},          // overlong "/"
        {"\xC1\xBF", std::nullopt},
        {"\xE0\x9F\xBF", std::nullopt},      // overlong
        {"\xF0\x8F\xBF\xBF", std::nullopt},  // overlong
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xED\xBF\xBF", std::nullopt},
        {"\xF4\x90\x80\x80", std::nullopt},  // above U+10FFFF
        {"\xF5\x80\x80\x80", std::nullopt},
        {"\xFF", std::nullopt},
        {"\xC3", std::nullopt},              // cut short
        {"\xE2\x82", std::nullopt},
        {"\xC3x", std::nullopt},
        {"\xE2\x28\xA1", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Utf8Character> decoded = decodeUtf8(c.bytes);
        ASSERT_EQ(decoded.has_value(), c.codePoint.has_value()) << testing::PrintToString(c.bytes);
        // A refused input has no code point to compare, and reading through the empty optional
        // would be undefined.
        if (!decoded) continue;
        EXPECT_EQ(decoded->codePoint, *c.codePoint) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded->length, c.length) << testing::PrintToString(c.bytes);
        EXPECT_EQ(encodeUtf8(decoded->codePoint), c.bytes.substr(0, c.length));
    }
}

// Offset 2 points at the second byte of a two-byte character, 3 at a stray byte, 4 at the end and
// 99 past it; each gives no value.
TEST(Utf8, DecodesAtAPlaceWithinTheText) {
    const std::string text = "a\xC3\xA9\xFF";
    EXPECT_EQ(decodeUtf8(text, 1)->codePoint, 0xE9u);
    EXPECT_FALSE(decodeUtf8(text, 2));
    EXPECT_FALSE(decodeUtf8(text, 3));
    EXPECT_FALSE(decodeUtf8(text, 4));
    EXPECT_FALSE(decodeUtf8(text, 99));
}

TEST(Utf8CharacterCount, CountsCharactersAndEachStrayByteAsOne) {
    // "\xE4\xB8" counts 2: the lead byte lacks its third byte and counts alone, then the
    // continuation byte counts alone.
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9t\xC3\xA9", 3},            // été
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", 2},  // a CJK character and an emoji
        {"\xE9t\xE9", 3},                    // Latin-1 bytes, not UTF-8
        {"\xE4\xB8", 2},                     // cut short
        {"\x80\xBF", 2},                     // lone continuation bytes
        {std::string{"a\0b", 3}, 3},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(utf8CharacterCount(text), count) << text;
}

}  // namespace
}  // namespace tav
