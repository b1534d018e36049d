#include "platform/portable/control_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

using namespace std::string_literals;

// A path's escape sequences would act on the terminal; the line ends of the output stay.
TEST(EscapeControlCharacters, WritesEachControlCharacterButTheLineEndAsItsCode) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/opt/plain path\n", "/opt/plain path\n"},
        {"/tmp/\x1b]0;title\x07x", "/tmp/\\x1b]0;title\\x07x"},
        {"a\tb\rc\x7f", "a\\x09b\\x0dc\\x7f"},
        {"nul\0end"s, "nul\\x00end"},
        {"c1 \xC2\x9B" "2J", "c1 \\x9b2J"},
        {"kept \xC2\xA5 \xC3\xB6 \xFF\xC2", "kept \xC2\xA5 \xC3\xB6 \xFF\xC2"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(escapeControlCharacters(text), shown) << text;
}

}  // namespace
}  // namespace tav
