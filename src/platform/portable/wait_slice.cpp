/*
 * Chooses how long the next poll of a wait may last.
 */
#include "platform/portable/wait_slice.h"

#include <algorithm>

namespace tav {

namespace {

constexpr std::chrono::microseconds kLongestSlice{100'000};
constexpr std::chrono::microseconds kSlackOnlyPoll{50'000};

}  // namespace

std::chrono::microseconds waitSlice(std::chrono::microseconds timeout) {
    // A timeout already past becomes a poll that returns at once.
    if (timeout <= kSlackOnlyPoll) return std::max(timeout, std::chrono::microseconds{0});
    // Stops short of the last 50 ms: 120 ms give 70, then 50.
    return std::min(kLongestSlice, timeout - kSlackOnlyPoll);
}

}  // namespace tav
