#pragma once

#include <string>
#include <string_view>

namespace tav {

// The text with each control character but the line end written as \xNN: the C0 controls, DEL,
// and the C1 controls in their UTF-8 form (C2 80 to C2 9F). For a terminal, which would act on a
// file name's escape sequences (move the cursor, set the title, clear the screen) instead of
// showing them. Every other byte, invalid UTF-8 included, is kept.
std::string escapeControlCharacters(std::string_view text);

}  // namespace tav
