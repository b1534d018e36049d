#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale.h"

namespace tav {

// The command pieces of a command part, each found as it is reached: an entry of a hundred million
// commas must not hold a hundred million texts at once. An empty command part has no pieces.
class CommandPieces {
public:
    class Iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        std::string_view operator*() const { return part_.substr(start_, stop_ - start_); }
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return start_ == other.start_; }

    private:
        friend class CommandPieces;
        Iterator(std::string_view part, std::size_t start);

        std::string_view part_;
        std::size_t start_ = std::string_view::npos;  // npos: past the last piece
        std::size_t stop_ = std::string_view::npos;
    };

    explicit CommandPieces(std::string_view part = {}) : part_{part} {}
    Iterator begin() const { return part_.empty() ? Iterator{} : Iterator{part_, 0}; }
    Iterator end() const { return {}; }
    bool empty() const { return part_.empty(); }

private:
    std::string_view part_;
};

// A launch entry taken apart; nothing is converted or copied: every part is a view into the
// entry's text, which must outlive it.
struct EntryParts {
    std::size_t barPieces = 0;
    std::optional<std::string_view> path;         // trimmed; absent for an empty entry or one that begins with "|"
    std::optional<std::string_view> delayField;   // untrimmed
    std::optional<std::string_view> commandPart;  // only with exactly one "|", unchanged
    CommandPieces commandPieces;                  // untrimmed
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
