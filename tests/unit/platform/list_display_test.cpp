/*
 * Checks how much of a list item is shown: the whole item up to kShownItemBytes, and beyond that a
 * leading part that does not split a UTF-8 character.
 */
#include "platform/portable/list_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

using namespace std::string_literals;

// A text of `size` bytes: ASCII filler, then `tail` so that it ends exactly at `size`.
std::string filledTo(std::size_t size, const std::string& tail) { return std::string(size - tail.size(), 'm') + tail; }

TEST(ListDisplay, ShowsAShortItemWholeAndCutsALongOneBeforeACharacterThatWouldNotFitWhole) {
    const std::string euro = "\xE2\x82\xAC";
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        std::string name;
        std::string item;
        std::size_t shown;
    };
    // The euro case ends one byte past the limit, so the character starts at limit - 2 and the cut
    // moves back there; the emoji ending two bytes past it starts at the same place. A lead byte
    // exactly at the limit needs no step back. With continuation bytes alone the cut moves back by
    // three and no further.
    const std::vector<Case> cases{
        {"empty", "", 0},
        {"short, bytes that are no UTF-8 kept", "caf\xe9 \xff\0x"s, 8},
        {"exactly the limit", filledTo(kShownItemBytes, euro), kShownItemBytes},
        {"ASCII past the limit", std::string(3 * 1024 * 1024, 'm'), kShownItemBytes},
        {"a character ending at the limit", filledTo(kShownItemBytes, euro) + "x", kShownItemBytes},
        {"the cut after a lead byte", filledTo(kShownItemBytes + 1, "\xC3") + "\xA9", kShownItemBytes},
        {"the cut inside a 3-byte character", filledTo(kShownItemBytes + 1, euro) + "x", kShownItemBytes - 2},
        {"the cut inside a 4-byte character", filledTo(kShownItemBytes + 2, emoji) + "x", kShownItemBytes - 2},
        {"continuation bytes alone", std::string(kShownItemBytes + 8, '\x80'), kShownItemBytes - 3},
    };
    for (const Case& c : cases) {
        const std::string_view shown = shownPartOf(c.item);
        EXPECT_EQ(shown.size(), c.shown) << c.name;
        // The shown part has to be the item's own first bytes, with nothing added or replaced.
        EXPECT_EQ(shown, std::string_view(c.item).substr(0, c.shown)) << c.name;
    }
}

}  // namespace
}  // namespace tav
