// Where a keymap's keysyms sit, for the routes that type through their own keymap or the
// compositor's: only on keycodes that every client of the compositor can see.
#ifdef __linux__

#include "platform/posix/keys/xkb_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>

namespace tav {
namespace {

TEST(XkbKeys, EveryKeyIsOneThatXClientsOfXwaylandSee) {
    ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    const Result<std::unique_ptr<XkbKeys>> keys = XkbKeys::fromNames();
    ::unsetenv("XKB_DEFAULT_LAYOUT");
    ASSERT_TRUE(keys.ok()) << keys.reason();
    // The US layout lists "$" and "€" on multimedia keys beyond 255 too; "$" has its own key below.
    const std::optional<PlacedKey> dollar = (*keys)->find(XKB_KEY_dollar);
    ASSERT_TRUE(dollar);
    EXPECT_EQ((*keys)->keycodeName(dollar->keycode), "AE04");
    EXPECT_EQ(dollar->modifiers, (*keys)->modifierMask("Shift"));
    for (const std::uint32_t keysym : {XKB_KEY_dollar, XKB_KEY_EuroSign, XKB_KEY_a, XKB_KEY_Return, XKB_KEY_F16}) {
        if (const std::optional<PlacedKey> key = (*keys)->find(keysym)) {
            EXPECT_LE(key->keycode, kHighestSharedKeycode) << keysym;
        }
    }
    ASSERT_FALSE((*keys)->emptyKeycodes().empty());
    for (const std::uint32_t keycode : (*keys)->emptyKeycodes()) EXPECT_LE(keycode, kHighestSharedKeycode);
}

}  // namespace
}  // namespace tav

#endif
