/*
 * Converts between an entry's single text, path,delay|commands, and its parts. Reading gives
 * views, whose command pieces are then found comma by comma as they are iterated; the builders
 * make new strings from the input fields. The builders do not look for separators in the
 * application text: refusedApplication is the separate test for that.
 */
#include "launch/launch_entry.h"

#include <algorithm>

#include "platform/portable/locale_numbers.h"
#include "platform/portable/text.h"

namespace tav {

namespace {

// The text up to the separator, or all of it; `rest` is left after the separator, or empty.
std::string_view cutAt(std::string_view text, char separator, std::optional<std::string_view>& rest) {
    const std::size_t found = text.find(separator);
    if (found == std::string_view::npos) {
        rest.reset();
        return text;
    }
    rest = text.substr(found + 1);
    return text.substr(0, found);
}

}  // namespace

// With no further comma, find gives npos and min clamps it to the part's size, which marks the
// last piece.
CommandPieces::Iterator::Iterator(std::string_view part, std::size_t start)
    : part_{part}, start_{start}, stop_{std::min(part.find(',', start), part.size())} {}

// A trailing comma still yields a last, empty piece: "a," gives "a", then "" at start 2, then the
// end.
CommandPieces::Iterator& CommandPieces::Iterator::operator++() {
    *this = stop_ == part_.size() ? Iterator{} : Iterator{part_, stop_ + 1};
    return *this;
}

// Dividing would make a text of every piece; the parts are found in place instead.
EntryParts takeEntryApart(std::string_view entry) {
    EntryParts parts;
    if (entry.empty()) return parts;
    parts.barPieces = static_cast<std::size_t>(std::ranges::count(entry, '|')) + 1;

    std::optional<std::string_view> afterBar;
    const std::string_view head = cutAt(entry, '|', afterBar);
    if (!head.empty()) {
        std::optional<std::string_view> afterPath;
        parts.path = trimmedView(cutAt(head, ',', afterPath));
        std::optional<std::string_view> afterDelay;
        if (afterPath) parts.delayField = cutAt(*afterPath, ',', afterDelay);
    }
    // With "a,5|x|y" barPieces is 3, so path and delay are kept but there are no commands.
    if (parts.barPieces == 2) {
        parts.commandPart = *afterBar;
        parts.commandPieces = CommandPieces{*afterBar};
    }
    return parts;
}

std::optional<std::string> refusedApplication(std::string_view app) {
    const std::size_t found = app.find_first_of(",|");
    if (found == std::string_view::npos) return std::nullopt;
    return "The application to launch cannot hold the character \"" + std::string(1, app[found]) +
           "\": a launch entry ends its path there.";
}

AddedEntry buildAddedEntry(const EntryInputs& inputs, const NumberFormat& format) {
    const std::string app = trim(inputs.app);
    if (trim(inputs.commands).empty()) return {app, false};
    // The flag is set only when commands are given; without them the delay is dropped unchecked.
    if (!isNumber(inputs.delay, format)) return {app, true};
    return {app + "," + inputs.delay + "|" + inputs.commands, false};
}

std::string ComposeEntry(const EntryInputs& inputs, const NumberFormat& format) {
    std::string entry = trim(inputs.app);
    // Without a numeric delay the commands are left out too; "app" with "600" and no commands
    // gives "app,600".
    if (!isNumber(inputs.delay, format)) return entry;
    entry += "," + trim(inputs.delay);
    if (const std::string commands = trim(inputs.commands); !commands.empty()) entry += "|" + commands;
    return entry;
}

}  // namespace tav
