#pragma once

#include <chrono>

namespace tav {

// The first poll of a wait of this long. Linux lets a poll wake a thousandth of its timeout late,
// and at least the timer slack (50 µs): slices of at most 100 ms keep a long wait on time, and the
// last 50 ms are a poll of their own, late only by the slack, as any sleep is (a last slice of
// 100 ms woke 100 µs late).
std::chrono::microseconds waitSlice(std::chrono::microseconds timeout);

}  // namespace tav
