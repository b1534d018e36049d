/*
 * Checks leadingNumber, which reads a decimal, &H or &O number at the start of a text and gives 0
 * where there is none.
 */
#include "settings/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tav {
namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStartAndStopsAtTheFirstCharacterThatDoesNotFit) {
    struct Case {
        std::string text;
        double value;
    };
    // Spaces, tabs and LF are skipped even between digits, so " 1 2 " gives 12, but CR ends the
    // number. An exponent without digits is dropped: "12e+" gives 12. "&o778" stops at the 8 and
    // gives 7 * 8 + 7 = 63. A sign before &H gives 0.
    const std::vector<Case> cases{
        {"900", 900},
        {"12abc", 12},
        {" 1 2 ", 12},
        {"\t-\t1\n2", -12},
        {"+4", 4},
        {"-7.25", -7.25},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1,5", 1},
        {"1\r2", 1},
        {"12\xC2\xA5n", 12},
        {"1e3", 1000},
        {"1.5E+2", 150},
        {"25e-1", 2.5},
        {"1 e 2", 100},
        {"12e", 12},
        {"12e+", 12},
        {"12E-x", 12},
        {"12d3", 12},
        {"&HFF", 255},
        {"&hff", 255},
        {"& H 1f", 31},
        {"&HFFFFFFFF", 4294967295.0},
        {"&HFG", 15},
        {"&O17", 15},
        {"&o778", 63},
        {"&H", 0},
        {"&O9", 0},
        {"-&HFF", 0},
        {"&X1", 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"e5", 0},
        {"1e-999", 0},
        {"0.000e999999999999999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(LeadingNumber, GivesNoNegativeZero) {
    // A comparison takes -0.0 and 0.0 as equal, so only the sign bit can show this.
    for (const std::string text : {"-0", "-0.0e5", "-1e-999"}) EXPECT_FALSE(std::signbit(leadingNumber(text))) << text;
}

TEST(LeadingNumber, ANumberBeyondTheDoubleRangeReadsAsTheLargestDouble) {
    constexpr double largest = std::numeric_limits<double>::max();
    struct Case {
        std::string text;
        double value;
    };
    // Digits and exponent count together: 0.00001e400 is 1e395 and too large, while 10000e-400 is
    // 1e-396, too small for a double, and gives 0.
    const std::vector<Case> cases{
        {"1e999", largest},
        {"-1e99999999999999999999", -largest},
        {std::string(400, '9'), largest},
        {"0.00001e400", largest},
        {"&H" + std::string(300, 'F'), largest},
        {"10000e-400", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tav
