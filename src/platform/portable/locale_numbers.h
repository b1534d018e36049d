#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/locale.h"

namespace tav {

// Whether the locale reads the text as a number: optional sign, digits, decimal and thousands
// separators, exponent, spaces around. False for the empty text and for spaces alone.
bool isNumber(std::string_view text, const NumberFormat& format);

// The text read as a number in the locale, spaces around ignored, rounded half to even; nothing for
// a text that is not a number or a value outside the signed 32-bit range.
std::optional<std::int32_t> toInt32(std::string_view text, const NumberFormat& format);

// The locale's decimal separator, no thousands separators, no trailing zeros, no separator for a
// whole number; 15 significant digits for a double, 7 for a single-precision number.
std::string numberToText(double value, int significantDigits, const NumberFormat& format);

inline constexpr int kDoubleDigits = 15;
inline constexpr int kSingleDigits = 7;

}  // namespace tav
