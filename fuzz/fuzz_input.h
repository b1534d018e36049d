#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The fuzzer's bytes as texts: whole, or cut into fields at NUL bytes.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::vector<std::string> fields(std::string_view text, std::size_t count) {
    std::vector<std::string> result(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = i + 1 == count ? text.size() : text.find('\0');
        result[i] = std::string{text.substr(0, end)};
        text.remove_prefix(end == std::string_view::npos ? text.size() : std::min(text.size(), end + 1));
    }
    return result;
}

// Stops the fuzzer on a broken invariant, with the reason: on standard error, which is not
// buffered, or the trap would lose it whenever the output goes to a file.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (false)
