// The number test, text to integer and number to text under a period and a comma locale: an integer
// that a text converts to is a number, and the text form of any number reads back as a number.
#include <cmath>
#include <cstring>

#include "fuzz_input.h"
#include "platform/portable/locale_numbers.h"

using namespace tav;

namespace {

const NumberFormat kFormats[] = {{".", ","}, {",", "."}, {",", "\xC2\xA0"}};

void checkText(std::string_view text, const NumberFormat& format) {
    const bool number = isNumber(text, format);
    if (const auto integer = toInt32(text, format)) {
        FUZZ_CHECK(number);
        FUZZ_CHECK(toInt32(numberToText(*integer, kDoubleDigits, format), format) == integer);
    }
}

void checkValue(double value, const NumberFormat& format) {
    if (!std::isfinite(value)) return;
    for (const int digits : {kDoubleDigits, kSingleDigits}) {
        const std::string text = numberToText(value, digits, format);
        FUZZ_CHECK(isNumber(text, format));
        FUZZ_CHECK(text.find(format.thousandsSeparator) == std::string::npos || format.thousandsSeparator.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    double value = 0;
    if (size >= sizeof value) std::memcpy(&value, data, sizeof value);
    for (const NumberFormat& format : kFormats) {
        checkText(text, format);
        checkValue(value, format);
    }
    return 0;
}
