/*
 * Checks the byte-string helpers trim, divide, replaceAll, splitLines and joinLines, each by a
 * table of inputs and exact results. The tables carry NULs and bytes that are not UTF-8, since the
 * helpers must go by length and bytes, not by characters. joinLines is also run back through
 * splitLines, which ties the two line formats together.
 */
#include "platform/portable/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

using namespace std::string_literals;

using Lines = std::vector<std::string>;

// Tabs, line breaks and the two bytes of a no-break space stay; only 0x20 goes.
TEST(Trim, RemovesOnlySpacesAtBothEnds) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},           {"   ", ""},          {" a ", "a"},         {"a b", "a b"},
        {"  a  b  ", "a  b"}, {"\ta\t", "\ta\t"}, {"\r\n", "\r\n"},     {" \xC2\xA0x\xC2\xA0 ", "\xC2\xA0x\xC2\xA0"},
        {" \0 "s, "\0"s},   {" \xFF", "\xFF"},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim(text), trimmed) << '"' << text << '"';
}

TEST(Divide, GivesEveryPieceBetweenTheSeparators) {
    struct Case {
        std::string text;
        std::string separator;
        Lines pieces;
    };
    // n separators give n + 1 pieces, so the four commas of ",a,,b," give five, the empty ones
    // kept; an empty text is the exception and gives none.
    const std::vector<Case> cases{
        {"", ",", {}},
        {"a", ",", {"a"}},
        {"a,b,c", ",", {"a", "b", "c"}},
        {",", ",", {"", ""}},
        {",a,,b,", ",", {"", "a", "", "b", ""}},
        {"a|b|c", "|", {"a", "b", "c"}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"a\0b,\xFF"s, ",", {"a\0b"s, "\xFF"}},
        // An empty separator separates nothing.
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(divide(c.text, c.separator), c.pieces) << '"' << c.text << '"';
}

TEST(ReplaceAll, ReplacesEveryOccurrenceLeftToRight) {
    struct Case {
        std::string text, from, to, result;
    };
    // The search goes on after the text it put in: "aaa" gives "ba", and "ab" gives "aab" instead
    // of growing without end. An empty text to look for changes nothing.
    const std::vector<Case> cases{
        {"", "a", "b", ""},
        {"abc", "x", "y", "abc"},
        {"a.b.c", ".", ",", "a,b,c"},
        {"aaa", "aa", "b", "ba"},
        {"ab", "a", "aa", "aab"},
        {"a\xC2\xA5" "b", "\xC2\xA5", "\xC2\xA5\xC2\xA5", "a\xC2\xA5\xC2\xA5" "b"},
        {"x\0y"s, "\0"s, "-", "x-y"},
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.result) << '"' << c.text << "\" '" << c.from << "'";
}

TEST(SplitLines, EndsALineAtCrLfLoneCrAndLoneLf) {
    // A break ends a line and does not start one, so "a\r\n" is one line. CR LF is one break but
    // LF CR is two: "a\n\r" gives "a" and an empty line.
    const std::vector<std::pair<std::string, Lines>> cases{
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\0b\r\n\xFF\xFE"s, {"a\0b"s, "\xFF\xFE"}},
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(splitLines(bytes), lines) << '"' << bytes << '"';
}

TEST(JoinLines, EndsEveryLineWithCrLfAndReadsBack) {
    // No lines and one empty line must stay apart: the first gives no bytes, the second a CR LF.
    const std::vector<std::pair<Lines, std::string>> cases{
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{"a\0b"s, "\xFF"}, "a\0b\r\n\xFF\r\n"s},
    };
    for (const auto& [lines, bytes] : cases) {
        EXPECT_EQ(joinLines(lines), bytes);
        EXPECT_EQ(splitLines(joinLines(lines)), lines);
    }
}

}  // namespace
}  // namespace tav
