/*
 * Turns a launch-list entry into the entry dialog's fields and back, and builds the list's context
 * menu. Form1 gets the fields from fieldsOf, hands refusalOf to the dialog, and gives editedEntry
 * the fields from before and after. No state is kept between the calls.
 */
#include "ui/entry_editing.h"

#include "launch/launch_entry.h"
#include "launch/launch_list_file.h"
#include "platform/portable/text.h"

namespace tav {

namespace {

EntryInputs inputsOf(const EntryFields& fields) { return {fields.app, fields.delay, fields.commands}; }

bool sameFields(const EntryFields& a, const EntryFields& b) {
    return a.app == b.app && a.delay == b.delay && a.commands == b.commands;
}

}  // namespace

EntryFields fieldsOf(std::string_view entry, std::string_view startingDelay) {
    const std::string shown = turnedOn(entry);
    const EntryParts parts = takeEntryApart(shown);
    EntryFields fields{std::string{parts.path.value_or("")}, std::string{parts.delayField.value_or(startingDelay)}, {}};
    // Only the first bar divides: after "a|b|c" the commands are "b|c".
    if (const std::size_t bar = shown.find('|'); bar != std::string::npos) fields.commands = shown.substr(bar + 1);
    return fields;
}

std::optional<std::string> refusalOf(const EntryFields& fields, const NumberFormat& format) {
    if (trim(fields.app).empty()) return std::string{kNoApplicationMessage};
    if (auto refused = refusedApplication(fields.app)) return refused;
    if (buildAddedEntry(inputsOf(fields), format).invalidDelay) return std::string{kInvalidDelayMessage};
    return std::nullopt;
}

std::string editedEntry(std::string_view entry, const EntryFields& before, const EntryFields& after,
                        const NumberFormat& format) {
    // Rebuilding untouched fields would treat the starting delay that fieldsOf filled in as one
    // the user entered.
    if (sameFields(before, after)) return std::string{entry};
    const std::string built = buildAddedEntry(inputsOf(after), format).entry;
    return isTurnedOff(entry) ? turnedOff(built) : built;
}

// The order must match ListCommand, to which Form1 casts the chosen index. With 3 entries and the
// first selected, 0 > 0 disables Move Up and 0 < 2 enables Move Down.
std::vector<MenuItem> listMenuFor(std::optional<int> selected, int count, bool selectedIsTurnedOff) {
    const bool any = selected.has_value();
    return {
        {"&Edit...", any},
        {"Move &Up", any && *selected > 0},
        {"Move &Down", any && *selected < count - 1},
        {selectedIsTurnedOff ? "Turn &On" : "Turn O&ff", any},
        {"De&lete", any},
    };
}

}  // namespace tav
