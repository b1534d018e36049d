/*
 * Trims, splits, joins and replaces text as plain bytes. The trims share trimmedAny, which only
 * narrows a view; divide and replaceAll walk alike, taking the text before each find, going on
 * behind it and adding the rest at the end. trimmedView points into the caller's text, which must
 * outlive it, while the functions returning strings hand out copies.
 */
#include "platform/portable/text.h"

namespace tav {

namespace {

std::string_view trimmedAny(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    // Nothing but such characters: there is no first one to cut from.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string_view trimmedView(std::string_view text) { return trimmedAny(text, " "); }

std::string trim(std::string_view text) { return std::string{trimmedView(text)}; }

std::string trimBlanks(std::string_view text) { return std::string{trimmedAny(text, " \t")}; }

std::vector<std::string> divide(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // Without this, the last step would make one empty piece of it.
    if (text.empty()) return pieces;
    // An empty separator would be found at every place and never move on.
    if (separator.empty()) return {std::string{text}};
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::string_view::npos;
         start = found + separator.size())
        pieces.emplace_back(text.substr(start, found - start));
    // Empty when the text ends with a separator: "a,b," divided at "," gives "a", "b" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string concatenated(std::initializer_list<std::string_view> texts) {
    std::size_t size = 0;
    for (const std::string_view text : texts) size += text.size();
    std::string result;
    result.reserve(size);
    for (const std::string_view text : texts) result.append(text);
    return result;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty text to replace would be found at every place and never move on.
    if (from.empty()) return std::string{text};
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // The search goes on in the source, never in what was put in: "a" to "aa" turns "aba" into
    // "aabaa" and ends.
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
        result.append(text.substr(start, found - start));
        result.append(to);
    }
    result.append(text.substr(start));
    return result;
}

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line end as the last byte leaves start at the size, so "a\n" is one line and not two.
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        // compare stops at the end of the text, so a CR as the last byte differs from CR LF and
        // counts as one.
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) bytes.append(line).append("\r\n");
    return bytes;
}

std::string paddedWithNuls(std::string text, std::size_t size) {
    text.resize(size, '\0');
    return text;
}

}  // namespace tav
