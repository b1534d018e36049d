#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The shell's code for a path that no file can have: file not found.
inline constexpr std::int32_t kUnopenablePath = 2;

// Why no shell is asked to open the path, on any platform: a NUL byte, at which every system call
// would end the path and open another file. None for a path a shell may be asked about.
std::optional<std::string> whyPathCannotOpen(std::string_view path);

}  // namespace tav
