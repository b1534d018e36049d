#include "platform/locale_numbers.h"

// Placeholder until the locale number services land.
namespace tav {
bool isNumber(std::string_view, const NumberFormat&) { return false; }
std::optional<std::int32_t> toInt32(std::string_view, const NumberFormat&) { return std::nullopt; }
std::string numberToText(double, int, const NumberFormat&) { return "0"; }
}  // namespace tav
