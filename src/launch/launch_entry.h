#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale.h"

namespace tav {

// A launch entry taken apart; nothing is converted.
struct EntryParts {
    std::size_t barPieces = 0;
    std::optional<std::string> path;         // trimmed; absent for an empty entry or one that begins with "|"
    std::optional<std::string> delayField;   // untrimmed
    std::optional<std::string> commandPart;  // only with exactly one "|", unchanged
    std::vector<std::string> commandPieces;  // untrimmed
};

EntryParts takeEntryApart(std::string_view entry);

// The texts of txtApp, txtDelay and txtCommands.
struct EntryInputs {
    std::string app;
    std::string delay;
    std::string commands;
};

struct AddedEntry {
    std::string entry;          // empty: nothing to append
    bool invalidDelay = false;  // show the invalid-delay message first
};

inline constexpr std::string_view kInvalidDelayMessage =
    "Invalid delay value. Please correct the value and try again. 600 to 1000 milliseconds should be a "
    "good value, but applications that take longer to load may need a larger value.";

// The message that refuses an application text holding "," or "|": the entry's path would end at
// it and another program be opened. None for a text that an entry can hold.
std::optional<std::string> refusedApplication(std::string_view app);

// The entry that "Add" appends: delay and commands copied as typed, only when commands are given.
AddedEntry buildAddedEntry(const EntryInputs& inputs, const NumberFormat& format);

// The entry that "Test" launches: delay whenever it is a number, delay and commands trimmed.
std::string ComposeEntry(const EntryInputs& inputs, const NumberFormat& format);

}  // namespace tav
