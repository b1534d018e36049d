#include "launch/launch_entry.h"

#include "platform/portable/locale_numbers.h"
#include "platform/portable/text.h"

namespace tav {

EntryParts takeEntryApart(std::string_view entry) {
    EntryParts parts;
    const std::vector<std::string> barPieces = divide(entry, "|");
    parts.barPieces = barPieces.size();
    if (barPieces.empty()) return parts;

    const std::vector<std::string> headFields = divide(barPieces.front(), ",");
    if (!headFields.empty()) parts.path = trim(headFields[0]);
    if (headFields.size() >= 2) parts.delayField = headFields[1];

    if (barPieces.size() == 2) {
        parts.commandPart = barPieces[1];
        parts.commandPieces = divide(barPieces[1], ",");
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
    if (!isNumber(inputs.delay, format)) return {app, true};
    return {app + "," + inputs.delay + "|" + inputs.commands, false};
}

std::string ComposeEntry(const EntryInputs& inputs, const NumberFormat& format) {
    std::string entry = trim(inputs.app);
    if (!isNumber(inputs.delay, format)) return entry;
    entry += "," + trim(inputs.delay);
    if (const std::string commands = trim(inputs.commands); !commands.empty()) entry += "|" + commands;
    return entry;
}

}  // namespace tav
