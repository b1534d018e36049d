/*
 * Builds a design's lists, text boxes and check boxes as plain values in maps, and keeps list
 * edits and selections within range.
 */
#include "platform/windowless/memory_controls.h"

#include <algorithm>

namespace tav {

void MemoryListBox::removeAt(int position) {
    if (position < 0 || position >= count()) return;
    items.erase(items.begin() + position);
    // The selection is dropped whichever item went, since the positions after it have shifted.
    selection.reset();
}

void MemoryListBox::insertAt(int position, std::string text) {
    // With three items, position 9 becomes 3 and appends, and -1 becomes 0.
    const auto at = static_cast<std::size_t>(std::clamp(position, 0, count()));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
}

void MemoryListBox::select(std::optional<int> position) {
    if (position && (*position < 0 || *position >= count())) position.reset();
    selection = position;
}

void MemoryListBox::clear() {
    items.clear();
    selection.reset();
}

MemoryControls::MemoryControls(const WindowDesign& design) {
    for (const ControlDesign& control : design.controls) {
        const std::string name{control.name};
        // Indexing alone creates the empty list, so a later lookup by name finds it.
        if (control.kind == ControlKind::List) lists[name];
        if (control.kind == ControlKind::TextBox) texts[name].value = std::string{control.caption};
        if (control.kind == ControlKind::CheckBox) checks[name].state = control.checked ? 1 : 0;
    }
}

}  // namespace tav
