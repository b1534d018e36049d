#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/portable/key_notation.h"
#include "platform/status.h"

namespace tav {

class XkbKeys;

// The layout that a route types in where it can type nothing else (KWin's fake input, the portal);
// no keys for a route that makes keys of its own for what the layout lacks.
struct TypingLayout {
    const XkbKeys* keys = nullptr;
    const char* route = "";
};

// The keysym of every stroke, looked up before any is typed so that a sequence that cannot be typed
// types nothing; or the refusal that names the first one that no key types.
Result<std::vector<std::uint32_t>> planStrokes(std::span<const KeyStroke> strokes, TypingLayout layout = {});

// The keysyms of the modifiers a stroke holds, in the order every route presses them (and releases
// them in reverse): Control, Alt, Shift. `shiftedLevel` holds Shift for a key's own level too.
std::vector<std::uint32_t> heldModifiers(const KeyStroke& stroke, bool shiftedLevel = false);

}  // namespace tav
