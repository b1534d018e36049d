#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale.h"
#include "platform/toolkit.h"

namespace tav {

inline constexpr std::string_view kNoApplicationMessage = "You must enter an application to launch!";

// The entry dialog's fields for an entry: its path, delay and commands; the starting delay where
// it has none. A turned-off entry shows the entry it turns off.
EntryFields fieldsOf(std::string_view entry, std::string_view startingDelay);

// Why the fields make no entry, by the rules of "Add": no application, a character the path cannot
// hold, commands with a delay that is not a number. None when they make one.
std::optional<std::string> refusalOf(const EntryFields& fields, const NumberFormat& format);

// The entry that takes the place of `entry` after the dialog: built as "Add" builds one, and
// turned off when `entry` was. Fields left as they were keep the entry's text as it stands.
std::string editedEntry(std::string_view entry, const EntryFields& before, const EntryFields& after,
                        const NumberFormat& format);

// The launch list's context menu, in order.
enum class ListCommand { Edit, MoveUp, MoveDown, TurnOffOrOn, Delete };

// Its items for the selected entry of a list of `count` entries; all disabled without a selection.
std::vector<MenuItem> listMenuFor(std::optional<int> selected, int count, bool selectedIsTurnedOff);

}  // namespace tav
