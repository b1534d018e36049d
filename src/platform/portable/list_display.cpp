#include "platform/portable/list_display.h"

namespace tav {

namespace {

constexpr std::size_t kLongestUtf8Character = 4;

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string_view shownPartOf(std::string_view item) {
    if (item.size() <= kShownItemBytes) return item;
    std::size_t cut = kShownItemBytes;
    // The byte at the cut begins the first character left out, unless it continues one.
    for (std::size_t steps = 1; steps < kLongestUtf8Character && cut > 0 && isContinuationByte(item[cut]); ++steps) --cut;
    return item.substr(0, cut);
}

}  // namespace tav
