/*
 * Decides once, at construction, whether a text needs escaping; unescaped text must outlive the
 * object.
 */
#include "platform/posix/files/terminal_output.h"

#include <unistd.h>

#include "platform/portable/control_characters.h"

namespace tav {

TerminalText::TerminalText(std::FILE* stream, std::string_view text) : raw_{text} {
    if (::isatty(::fileno(stream)) == 1) escaped_ = escapeControlCharacters(text);
}

}  // namespace tav
