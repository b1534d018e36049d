/*
 * Checks how waitSlice cuts the time left before a deadline into the next single wait.
 */
#include "platform/portable/wait_slice.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(WaitSlice, ALongWaitGoesInSlicesOf100Milliseconds) {
    EXPECT_EQ(waitSlice(milliseconds{1000}), milliseconds{100});
    EXPECT_EQ(waitSlice(milliseconds{150}), milliseconds{100});
}

// The cut comes 50 ms before the deadline: 99 left gives 49, and the next call gets the last 50
// whole.
TEST(WaitSlice, TheLast50MillisecondsAreASliceOfTheirOwn) {
    EXPECT_EQ(waitSlice(milliseconds{99}), milliseconds{49});
    EXPECT_EQ(waitSlice(milliseconds{50}), milliseconds{50});
    EXPECT_EQ(waitSlice(microseconds{1}), microseconds{1});
}

TEST(WaitSlice, APastDeadlineWaitsNot) { EXPECT_EQ(waitSlice(microseconds{-5}), microseconds{0}); }

}  // namespace
}  // namespace tav
