#pragma once

#include <optional>

#include "platform/key_notation.h"

namespace tav {

// The X keysym that a stroke types, or nothing for a byte that is no character (invalid UTF-8, a
// control character without a key).
std::optional<unsigned long> keysymOf(const KeyStroke& stroke);

}  // namespace tav
