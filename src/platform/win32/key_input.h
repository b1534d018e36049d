#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "platform/portable/key_notation.h"

namespace tav::win32 {

// The SendInput events that type the strokes: each key pressed and released with its modifiers
// held around it; layout characters as their virtual keys, any other character as Unicode input.
std::vector<INPUT> inputsForStrokes(std::span<const KeyStroke> strokes);

}  // namespace tav::win32
