#include "settings/leading_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace tav {
namespace {

// Beyond the double range a number reads as the largest double, so its text form stays a number.
constexpr double kLargest = std::numeric_limits<double>::max();

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string withoutIgnored(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (!isIgnored(c)) kept.push_back(c);
    return kept;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

constexpr int kNotADigit = 16;  // above every digit of the bases read here

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return kNotADigit;
}

double wholeNumberInBase(std::string_view digits, int base) {
    double value = 0;
    for (const char c : digits) {
        const int digit = digitValue(c);
        if (digit >= base) break;
        value = std::min(value * base + digit, kLargest);
    }
    return value;
}

// The length of the longest prefix of the form digits [. digits] [E [sign] digits].
std::size_t decimalLength(std::string_view text) {
    std::size_t end = skipDigits(text, 0);
    if (end < text.size() && text[end] == '.') end = skipDigits(text, end + 1);
    if (end == 0 || (end == 1 && text[0] == '.')) return 0;
    if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent) end = exponentEnd;
    }
    return end;
}

// The power of ten of the first significant digit, exponent included; saturates far beyond any double.
long long decimalOrder(std::string_view number) {
    const std::size_t exponentAt = number.find_first_of("Ee");
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    long long order = first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point - 1);
    if (exponentAt == std::string_view::npos) return order;
    std::string_view exponent = number.substr(exponentAt + 1);
    const bool negative = exponent.starts_with('-');
    if (exponent.starts_with('-') || exponent.starts_with('+')) exponent.remove_prefix(1);
    long long power = 0;
    for (const char c : exponent) power = std::min(power * 10 + (c - '0'), 1'000'000LL);
    return negative ? order - power : order + power;
}

double decimalNumber(std::string_view text) {
    const std::size_t length = decimalLength(text);
    if (length == 0) return 0;
    const std::string_view number = text.substr(0, length);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves the value alone when it is out of range.
    if (result.ec == std::errc::result_out_of_range) return decimalOrder(number) > 0 ? kLargest : 0.0;
    return value;
}

}  // namespace

double leadingNumber(std::string_view text) {
    const std::string kept = withoutIgnored(text);
    std::string_view rest = kept;
    if (rest.starts_with("&H") || rest.starts_with("&h")) return wholeNumberInBase(rest.substr(2), 16);
    if (rest.starts_with("&O") || rest.starts_with("&o")) return wholeNumberInBase(rest.substr(2), 8);
    const bool negative = rest.starts_with('-');
    if (rest.starts_with('-') || rest.starts_with('+')) rest.remove_prefix(1);
    const double magnitude = decimalNumber(rest);
    // No negative zero: "-0" reads as 0.
    if (magnitude == 0) return 0;
    return negative ? -magnitude : magnitude;
}

}  // namespace tav
