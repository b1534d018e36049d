/*
 * Turns strokes into the keysyms that the routes send and lists the modifiers to hold around each.
 * Planning stops at the first stroke that cannot be typed and returns the reason in place of a
 * partial list.
 */
#include "platform/posix/keys/stroke_plan.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/xkb_keys.h"

namespace tav {

Result<std::vector<std::uint32_t>> planStrokes(std::span<const KeyStroke> strokes, TypingLayout layout) {
    using Plan = Result<std::vector<std::uint32_t>>;
    std::vector<std::uint32_t> keysyms;
    keysyms.reserve(strokes.size());
    for (const KeyStroke& stroke : strokes) {
        const std::optional<std::uint32_t> keysym = keysymOf(stroke);
        if (!keysym) return Plan::failure("no key types " + describeCharacter(stroke.character));
        // Without layout keys this check is skipped, and having a keysym is enough.
        if (layout.keys && !layout.keys->find(*keysym))
            return Plan::failure("the compositor's keyboard layout has no key for " + describeCharacter(stroke.character) +
                                 " (\"" + stroke.character + "\"), and " + layout.route +
                                 " types only the keys of the layout");
        // One keysym per stroke in the same order, so callers may use one index for both.
        keysyms.push_back(*keysym);
    }
    return keysyms;
}

std::vector<std::uint32_t> heldModifiers(const KeyStroke& stroke, bool shiftedLevel) {
    std::vector<std::uint32_t> held;
    if (stroke.control) held.push_back(XKB_KEY_Control_L);
    if (stroke.alt) held.push_back(XKB_KEY_Alt_L);
    if (stroke.shift || shiftedLevel) held.push_back(XKB_KEY_Shift_L);
    return held;
}

}  // namespace tav
