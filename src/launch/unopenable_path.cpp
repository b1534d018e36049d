/*
 * Searches the view's whole length, so a NUL in the middle is found.
 */
#include "launch/unopenable_path.h"

namespace tav {

std::optional<std::string> whyPathCannotOpen(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return "the path holds a NUL byte, which no file name can hold";
    return std::nullopt;
}

}  // namespace tav
