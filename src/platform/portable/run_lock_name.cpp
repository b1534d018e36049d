#include <charconv>
#include <cstdint>

#include "platform/run_lock.h"

namespace tav {

// A hash rather than the folder's own text: any folder's lock fits in one short name.
std::string runLockName(std::string_view dataFolder) {
    std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a
    for (const char c : dataFolder) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3;
    }
    std::string digits(16, '0');
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, hash, 16).ptr;
    digits.replace(digits.size() - static_cast<std::size_t>(end - text), static_cast<std::size_t>(end - text), text,
                   static_cast<std::size_t>(end - text));
    return "tavrolin-auto-" + digits;
}

}  // namespace tav
