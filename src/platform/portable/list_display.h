#pragma once

#include <cstddef>
#include <string_view>

namespace tav {

// A list box shows at most this many bytes of an item: laying out a line of megabytes would stall
// the window for seconds, and no screen shows more than the first few thousand characters.
inline constexpr std::size_t kShownItemBytes = 4096;

// The part of an item that a list box shows; the item itself is kept whole. A cut never falls
// inside a UTF-8 character (in a single-byte code page it may only show up to three bytes fewer).
std::string_view shownPartOf(std::string_view item);

}  // namespace tav
