#include "launch/launch_entry.h"

// Placeholder until launch entries land.
namespace tav {
EntryParts takeEntryApart(std::string_view) { return {}; }
AddedEntry buildAddedEntry(const EntryInputs&, const NumberFormat&) { return {}; }
std::string ComposeEntry(const EntryInputs&, const NumberFormat&) { return {}; }
}  // namespace tav
