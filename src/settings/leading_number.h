#pragma once

#include <string_view>

namespace tav {

// The number at the start of a stored setting: spaces, tabs and line feeds are ignored wherever
// they stand; an optional sign, digits, a period and digits, an exponent; or &H / &O followed by
// hexadecimal or octal digits. The period is the decimal point in every locale. 0 when nothing fits.
double leadingNumber(std::string_view text);

}  // namespace tav
