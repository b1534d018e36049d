/*
 * Checks the reading and writing of numbers under a locale's separators. Tables of cases go
 * through isNumber, toInt32 and numberToText, each with a NumberFormat that says which text is the
 * decimal separator and which the thousands separator. The last test feeds the written text back
 * to the two readers under the same format, so a change to the writing or the reading has to keep
 * them matched.
 */
#include "platform/portable/locale_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

// The decimal separator comes first, then the thousands separator.
const NumberFormat kPeriodDecimal{".", ","};
const NumberFormat kCommaDecimal{",", "."};

struct NumberCase {
    std::string text;
    bool number;
};

void expectNumberTest(const std::vector<NumberCase>& cases, const NumberFormat& format) {
    for (const NumberCase& c : cases) EXPECT_EQ(isNumber(c.text, format), c.number) << '"' << c.text << '"';
}

// A thousands separator needs three digits after it, so "1,000" is a number but "1,5", "1,0000"
// and "1,,000" are not. Spaces around the number are allowed, a tab is not. An exponent beyond the
// range of a double, as in "1e400", still leaves the text a number.
TEST(NumberTest, ReadsNumbersUnderAPeriodDecimalLocale) {
    expectNumberTest({{"600", true},       {" 600 ", true},    {"-5", true},       {"+5", true},
                      {"1.5", true},       {".5", true},       {"5.", true},       {"1e3", true},
                      {"1E-3", true},      {" -1.5e+2 ", true}, {"1,000", true},    {"1,000,000.25", true},
                      {"1e-400", true},    {"", false},        {"   ", false},    {"abc", false},
                      {"12abc", false},    {"1 2", false},     {"- 5", false},     {".", false},
                      {"-", false},        {"1e", false},      {"1e+", false},     {"e3", false},
                      {"1.5.5", false},    {",5", false},      {"1,", false},      {"1,,000", false},
                      {"1,5", false},      {"1,0000", false},  {"1.000,5", false}, {"0x10", false},
                      {"inf", false},      {"nan", false},     {"1e400", true},    {"\t5", false}},
                     kPeriodDecimal);
}

// The same text can change its meaning: "1.5" is refused here because the period separates
// thousands and only one digit follows it.
TEST(NumberTest, ReadsNumbersUnderACommaDecimalLocale) {
    expectNumberTest({{"1,5", true}, {"1.000", true}, {"1.000,5", true}, {"-0,25e2", true}, {"600", true},
                      {"1.5", false}, {"1,000.5", false}, {"1.", false}, {"abc", false}},
                     kCommaDecimal);
}

TEST(NumberTest, ReadsSeparatorsOfMoreThanOneByte) {
    // The separator is the no-break space, two bytes in UTF-8; its first byte alone or a plain
    // space does not count. The literals below are split because the hex escape would otherwise
    // take in the zeros that follow.
    const NumberFormat spaced{",", "\xC2\xA0"};
    expectNumberTest({{"1\xC2\xA0" "000,5", true}, {"1\xC2" "000", false}, {"1 000", false}}, spaced);
}

// The decimal meaning wins: "1.5" is a number, while the second period of "1.000.000" has no valid
// reading left.
TEST(NumberTest, IgnoresAThousandsSeparatorThatIsTheDecimalSeparator) {
    expectNumberTest({{"1.5", true}, {"1.000.000", false}}, NumberFormat{".", "."});
}

struct IntegerCase {
    std::string text;
    // Empty when the conversion is to fail, for text that is no number as well as for a value out
    // of range.
    std::optional<std::int32_t> value;
};

void expectIntegers(const std::vector<IntegerCase>& cases, const NumberFormat& format) {
    for (const IntegerCase& c : cases) EXPECT_EQ(toInt32(c.text, format), c.value) << '"' << c.text << '"';
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A half goes to the even neighbour, so 1.5 and 2.5 both give 2, and -0.5 gives 0. Other fractions
// go to the nearest integer.
TEST(TextToInteger, RoundsHalvesToEven) {
    expectIntegers({{"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {"0.5", 0}, {"-0.5", 0}, {"-1.5", -2}, {"-2.5", -2},
                    {"900.7", 901}, {"900.3", 900}, {"-900.7", -901}, {"0.49", 0}},
                   kPeriodDecimal);
}

TEST(TextToInteger, ReadsEveryFormOfANumber) {
    expectIntegers({{"600", 600}, {"  600  ", 600}, {"+7", 7}, {"-5", -5}, {"1e3", 1000}, {"2.5E2", 250},
                    {"15e-1", 2}, {"1,000", 1000}, {"1e-400", 0}, {"-1e-400", 0}, {"007", 7}},
                   kPeriodDecimal);
    expectIntegers({{"1,5", 2}, {"1.000", 1000}, {"1.234,5", 1234}}, kCommaDecimal);
}

// The range applies to the rounded value. 2147483647.5 rounds to the even 2147483648 and fails,
// while -2147483648.5 rounds to the even -2147483648, the smallest value, and passes.
TEST(TextToInteger, KeepsToTheSigned32BitRange) {
    expectIntegers({{"2147483647", kMax}, {"2147483647.4", kMax}, {"2147483646.5", 2147483646},
                    {"2147483647.5", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483648", kMin},
                    {"-2147483648.5", kMin}, {"-2147483649", std::nullopt}, {"1e10", std::nullopt},
                    {"-1e10", std::nullopt}, {"1e400", std::nullopt}},
                   kPeriodDecimal);
}

TEST(TextToInteger, FailsForTextThatIsNoNumber) {
    expectIntegers({{"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
                    {"1,5", std::nullopt}},
                   kPeriodDecimal);
}

struct TextCase {
    double value;
    // Significant digits, not decimals: 100.25 has five.
    int digits;
    std::string text;
};

void expectTexts(const std::vector<TextCase>& cases, const NumberFormat& format) {
    for (const TextCase& c : cases)
        EXPECT_EQ(numberToText(c.value, c.digits, format), c.text) << c.value << " to " << c.digits << " digits";
}

// Trailing zeros are dropped and negative zero loses its sign. A number with more integer digits
// than asked for takes an exponent of at least two digits: 12345678 to 7 digits becomes
// "1.234568E+07". The float 0.1f is slightly off 0.1 as a double, and rounding to kSingleDigits
// hides that.
TEST(NumberToText, WritesTheShortestFormToTheSignificantDigits) {
    expectTexts({{600, kDoubleDigits, "600"},
                 {1.5, kDoubleDigits, "1.5"},
                 {-5, kDoubleDigits, "-5"},
                 {0, kDoubleDigits, "0"},
                 {-0.0, kDoubleDigits, "0"},
                 {100.25, kDoubleDigits, "100.25"},
                 {1234567.5, kDoubleDigits, "1234567.5"},
                 {0.1, kDoubleDigits, "0.1"},
                 {1.0 / 3, kDoubleDigits, "0.333333333333333"},
                 {2.0 / 3, kDoubleDigits, "0.666666666666667"},
                 {123456789012345.0, kDoubleDigits, "123456789012345"},
                 {0.0001, kDoubleDigits, "0.0001"},
                 {1e20, kDoubleDigits, "1E+20"},
                 {-1.5e-7, kDoubleDigits, "-1.5E-07"},
                 {static_cast<double>(0.1f), kSingleDigits, "0.1"},
                 {static_cast<double>(-1234.5677f), kSingleDigits, "-1234.568"},
                 {1.0 / 3, kSingleDigits, "0.3333333"},
                 {12345678.0, kSingleDigits, "1.234568E+07"}},
                kPeriodDecimal);
}

TEST(NumberToText, WritesTheLocalesDecimalSeparatorAndNoThousandsSeparator) {
    expectTexts({{1.5, kDoubleDigits, "1,5"}, {1234.5, kDoubleDigits, "1234,5"}, {1000000, kDoubleDigits, "1000000"},
                 {1.5e20, kDoubleDigits, "1,5E+20"}, {-0.25, kSingleDigits, "-0,25"}},
                kCommaDecimal);
}

TEST(NumberToText, ReadsBackAsANumber) {
    for (const NumberFormat& format : {kPeriodDecimal, kCommaDecimal}) {
        // These have at most ten digits, so the text holds them exactly and the same integer must
        // come back.
        for (const std::int32_t value : {kMin, -1, 0, 1234567, kMax})
            EXPECT_EQ(toInt32(numberToText(value, kDoubleDigits, format), format), value);
        // Only the form is checked, since rounding can change the value: the largest double is
        // written rounded up, beyond the range of a double, and must still pass as a number.
        for (const double value : {-1.5, 1e300, -1e-300, 5e-324, std::numeric_limits<double>::max()})
            EXPECT_TRUE(isNumber(numberToText(value, kDoubleDigits, format), format)) << value;
    }
}

}  // namespace
}  // namespace tav
