#include "platform/portable/locale_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/portable/text.h"

namespace tav {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view decimalPointOf(const NumberFormat& format) {
    if (format.decimalPoint.empty()) return ".";
    return format.decimalPoint;
}

// A number taken apart: sign, the digits before and after the decimal separator, the exponent.
struct NumberParts {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    bool negativeExponent = false;
    std::string exponentDigits;
};

class NumberReader {
public:
    NumberReader(std::string_view text, const NumberFormat& format)
        : text_{text},
          decimal_{decimalPointOf(format)},
          thousands_{format.thousandsSeparator == decimal_ ? std::string_view{}
                                                           : std::string_view{format.thousandsSeparator}} {}

    std::optional<NumberParts> read() {
        NumberParts parts;
        parts.negative = readSign();
        readIntegerDigits(parts.integerDigits);
        if (takeIf(decimal_)) readDigits(parts.fractionDigits);
        if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return std::nullopt;
        if (takeIf("e") || takeIf("E")) {
            parts.negativeExponent = readSign();
            readDigits(parts.exponentDigits);
            if (parts.exponentDigits.empty()) return std::nullopt;
        }
        if (position_ != text_.size()) return std::nullopt;
        return parts;
    }

private:
    bool startsWith(std::string_view piece) const {
        return !piece.empty() && text_.substr(position_).starts_with(piece);
    }
    bool takeIf(std::string_view piece) {
        if (!startsWith(piece)) return false;
        position_ += piece.size();
        return true;
    }
    bool digitAt(std::size_t at) const { return at < text_.size() && isDigit(text_[at]); }

    bool readSign() {
        if (takeIf("-")) return true;
        takeIf("+");
        return false;
    }

    void readDigits(std::string& digits) {
        while (digitAt(position_)) digits.push_back(text_[position_++]);
    }

    // A thousands separator counts only after a digit and before a group of exactly three, so that
    // "1.5" typed under a comma-decimal locale is refused instead of read as 15.
    void readIntegerDigits(std::string& digits) {
        readDigits(digits);
        while (!digits.empty() && startsWith(thousands_) && isThousandsGroup(position_ + thousands_.size())) {
            position_ += thousands_.size();
            readDigits(digits);
        }
    }

    bool isThousandsGroup(std::size_t at) const {
        return digitAt(at) && digitAt(at + 1) && digitAt(at + 2) && !digitAt(at + 3);
    }

    std::string_view text_;
    std::string_view decimal_;
    std::string_view thousands_;
    std::size_t position_ = 0;
};

std::string plainText(const NumberParts& parts) {
    std::string text = parts.negative ? "-" : "";
    text += parts.integerDigits.empty() ? "0" : parts.integerDigits;
    if (!parts.fractionDigits.empty()) text += "." + parts.fractionDigits;
    if (!parts.exponentDigits.empty()) text += (parts.negativeExponent ? "e-" : "e") + parts.exponentDigits;
    return text;
}

// Whether a value that a double cannot hold is too large rather than too small: where its first
// significant digit stands against the point, moved by the exponent (saturated, as only the sign matters).
bool tooLarge(const NumberParts& parts) {
    constexpr long long kSaturated = 1'000'000'000;
    long long exponent = 0;
    for (const char digit : parts.exponentDigits) exponent = std::min(kSaturated, exponent * 10 + (digit - '0'));
    if (parts.negativeExponent) exponent = -exponent;
    const std::size_t integerLead = parts.integerDigits.find_first_not_of('0');
    if (integerLead != std::string::npos)
        return static_cast<long long>(parts.integerDigits.size() - integerLead) + exponent > 0;
    const std::size_t fractionLead = parts.fractionDigits.find_first_not_of('0');
    if (fractionLead == std::string::npos) return false;
    return exponent - static_cast<long long>(fractionLead) > 0;
}

// The value of the text, or nothing when it is no number. A value beyond a double's range is still a
// number, only too large for any conversion: the text form of the largest double rounds up past it.
std::optional<double> valueOf(std::string_view text, const NumberFormat& format) {
    const std::string trimmed = trim(text);
    const std::optional<NumberParts> parts = NumberReader{trimmed, format}.read();
    if (!parts) return std::nullopt;
    const std::string plain = plainText(*parts);
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (end != plain.data() + plain.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const double limit = tooLarge(*parts) ? std::numeric_limits<double>::infinity() : 0.0;
        return parts->negative ? -limit : limit;
    }
    if (error != std::errc{}) return std::nullopt;
    return value;
}

double roundHalfToEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

bool isNumber(std::string_view text, const NumberFormat& format) { return valueOf(text, format).has_value(); }

std::optional<std::int32_t> toInt32(std::string_view text, const NumberFormat& format) {
    const std::optional<double> value = valueOf(text, format);
    if (!value) return std::nullopt;
    const double rounded = roundHalfToEven(*value);
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

std::string numberToText(double value, int significantDigits, const NumberFormat& format) {
    if (value == 0) value = 0;  // no "-0"
    const int digits = std::clamp(significantDigits, 1, std::numeric_limits<double>::max_digits10);
    char buffer[64];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, digits);
    std::string text = error == std::errc{} ? std::string{buffer, end} : std::string{};
    std::replace(text.begin(), text.end(), 'e', 'E');
    return replaceAll(text, ".", decimalPointOf(format));
}

}  // namespace tav
