#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// A text as it is written to a stream: with its control characters escaped when the stream is a
// terminal; unchanged, and not copied, for a pipe or a file, whose reader gets every byte.
class TerminalText {
public:
    TerminalText(std::FILE* stream, std::string_view text);
    std::string_view text() const { return escaped_ ? std::string_view{*escaped_} : raw_; }

private:
    std::string_view raw_;
    std::optional<std::string> escaped_;
};

}  // namespace tav
