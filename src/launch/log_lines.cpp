/*
 * Builds the words of log lines and turns a typed command into its key sequence. The functions
 * keep no state: each works from its arguments alone and returns a new string.
 */
#include "launch/log_lines.h"

#include "platform/shell.h"
#include "platform/portable/text.h"

namespace tav {

std::string statusText(std::int32_t result) {
    return result == kShellOpenAccepted ? "OK" : "Error " + std::to_string(result);
}

std::optional<std::string> delayFault(const std::optional<std::string_view>& delayField,
                                      const std::optional<std::int32_t>& delay) {
    // Tested first, since the next line dereferences delayField.
    if (!delayField) return "no delay is given";
    if (!delay) return concatenated({"the delay \"", *delayField, "\" is not a number"});
    return std::nullopt;
}

std::string pathNotOpened(std::string_view reason) { return concatenated({"Path not opened: ", reason}); }

std::string commandsNotTyped(std::string_view commandPart, std::string_view reason) {
    return concatenated({"Commands [", commandPart, "] not typed: ", reason});
}

std::string commandNotTyped(std::string_view command, std::string_view reason) {
    return "Command " + trim(command) + " not typed: " + std::string{reason};
}

std::string keySequenceOf(std::string_view command) {
    const std::string trimmed = trim(command);
    // One quote anywhere is enough to make it a sequence: "Hi"{ENTER} gives Hi{ENTER}, while a
    // bare ENTER gives {ENTER}. An empty command gives {}.
    if (trimmed.find('"') != std::string::npos) return replaceAll(trimmed, "\"", "");
    return "{" + trimmed + "}";
}

}  // namespace tav
