#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// The words of the launch log, shared by the launcher and by the check of a list, which reports a
// fault as the log would show it.

// "OK" for an accepted open, else "Error " and the shell's code.
std::string statusText(std::int32_t result);

// Why an entry's delay cannot be waited before its commands: no delay field, or one that is not a
// 32-bit number; none when `delay` holds its value.
std::optional<std::string> delayFault(const std::optional<std::string_view>& delayField,
                                      const std::optional<std::int32_t>& delay);

// "Path not opened: <reason>", after the launch line of a path that no shell was asked to open.
std::string pathNotOpened(std::string_view reason);

// "Commands [<command part>] not typed: <reason>": none of the entry's commands is typed.
std::string commandsNotTyped(std::string_view commandPart, std::string_view reason);
// "Command <command, trimmed> not typed: <reason>".
std::string commandNotTyped(std::string_view command, std::string_view reason);

// The key sequence a command stands for: with double quotes a sequence of its own (the quotes
// removed), otherwise the name of one key in braces.
std::string keySequenceOf(std::string_view command);

}  // namespace tav
