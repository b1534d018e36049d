#pragma once

#include <chrono>

namespace tav::test {

// Time that passes only when a test double waits.
struct VirtualClock {
    using time_point = std::chrono::steady_clock::time_point;
    time_point now{std::chrono::hours{1}};

    std::chrono::milliseconds elapsedSince(time_point start) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    }
};

}  // namespace tav::test
