/*
 * Copies a text in one pass, swapping control characters for visible \xNN.
 */
#include "platform/portable/control_characters.h"

namespace tav {

namespace {

bool isC0OrDelete(unsigned char c) { return (c < 0x20 && c != '\n') || c == 0x7F; }

bool startsC1(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

void appendEscaped(std::string& out, unsigned char c) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
}

}  // namespace

std::string escapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (isC0OrDelete(c)) {
            appendEscaped(out, c);
        } else if (startsC1(text, at)) {
            // The second byte equals the code point, so C2 9B becomes \x9b.
            appendEscaped(out, static_cast<unsigned char>(text[++at]));
        } else {
            out += text[at];
        }
    }
    return out;
}

}  // namespace tav
