#include "platform/win32/command_line.h"

namespace tav::win32 {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view skipBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The program name ends at its closing quote when it begins with one, otherwise at the first blank.
std::string_view afterProgramName(std::string_view text) {
    if (text.starts_with('"')) {
        const auto closing = text.find('"', 1);
        return closing == std::string_view::npos ? std::string_view{} : text.substr(closing + 1);
    }
    const auto blank = text.find_first_of(kBlanks);
    return blank == std::string_view::npos ? std::string_view{} : text.substr(blank);
}

}  // namespace

std::string argumentsAfterProgramName(std::string_view commandLine) {
    return std::string{skipBlanks(afterProgramName(skipBlanks(commandLine)))};
}

}  // namespace tav::win32
