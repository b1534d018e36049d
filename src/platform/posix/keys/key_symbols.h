#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/portable/key_notation.h"

namespace tav {

// The keysym that a stroke types, or nothing for a byte that is no character (invalid UTF-8, a
// control character without a key). A character has the keysym that layouts place on their keys
// ("а" is Cyrillic_a, not the Unicode keysym), so it is found on the layout that has it.
std::optional<std::uint32_t> keysymOf(const KeyStroke& stroke);

// The keysym that layouts use for this one, which a keymap may also list by its Unicode form
// (U0430 for Cyrillic_a): both name the same character.
std::uint32_t canonicalKeysym(std::uint32_t keysym);

// "the character U+0001", or "the bytes 0xD0 0xB0" where they are no UTF-8 character: what a stroke
// that no key types holds, for the refusal.
std::string describeCharacter(std::string_view bytes);

}  // namespace tav
