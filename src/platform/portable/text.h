#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Removes space characters (U+0020) at both ends and nothing else.
std::string trim(std::string_view text);
// The same, as a view into the text.
std::string_view trimmedView(std::string_view text);

// Removes spaces and tabs at both ends.
std::string trimBlanks(std::string_view text);

// The pieces between the separators, in order, empty pieces included; no piece at all for the empty text.
std::vector<std::string> divide(std::string_view text, std::string_view separator);

// The texts one after another, in a string of exactly their size: appending a long text piece by
// piece would double its buffer, and so the memory it takes.
std::string concatenated(std::initializer_list<std::string_view> texts);

// Replaces every occurrence, left to right, without overlap.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// The lines of a text file: each ends at CR LF, a lone CR or a lone LF; a last line without an end counts.
std::vector<std::string> splitLines(std::string_view bytes);

// Each line followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// The text as a fixed buffer of exactly `size` bytes: filled up with NULs, or cut.
std::string paddedWithNuls(std::string text, std::size_t size);

}  // namespace tav
