/*
 * Wraps native list, edit and check box controls by sending window messages to their handles. The
 * list keeps its full texts in a vector beside the control's shortened rows, and each change is
 * made to both, so that one position means the same item in either. This needs a control that does
 * not sort its rows.
 */
#include "platform/win32/win32_controls.h"

#include <algorithm>

#include "platform/portable/list_display.h"

namespace tav::win32 {

// A position outside the list, negative ones included, throws std::out_of_range.
std::string Win32ListBox::item(int position) const { return items_.at(static_cast<std::size_t>(position)); }

std::optional<int> Win32ListBox::selected() const {
    // With no selection the control answers LB_ERR, which is -1.
    const auto position = static_cast<int>(SendMessageA(control_, LB_GETCURSEL, 0, 0));
    if (position < 0 || position >= count()) return std::nullopt;
    return position;
}

void Win32ListBox::append(std::string text) {
    // Taken before the text is moved from.
    const std::string shown{shownPartOf(text)};
    items_.push_back(std::move(text));
    SendMessageA(control_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

void Win32ListBox::removeAt(int position) {
    if (position < 0 || position >= count()) return;
    items_.erase(items_.begin() + position);
    SendMessageA(control_, LB_DELETESTRING, static_cast<WPARAM>(position), 0);
    SendMessageA(control_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void Win32ListBox::insertAt(int position, std::string text) {
    // With three items, 9 becomes 3 and appends; -1 becomes 0, where LB_INSERTSTRING would take it
    // as the end.
    position = std::clamp(position, 0, count());
    const std::string shown{shownPartOf(text)};
    items_.insert(items_.begin() + position, std::move(text));
    SendMessageA(control_, LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(shown.c_str()));
}

// LB_SETCURSEL scrolls the item into view; -1 selects nothing.
void Win32ListBox::select(std::optional<int> position) {
    const bool inside = position && *position >= 0 && *position < count();
    SendMessageA(control_, LB_SETCURSEL, static_cast<WPARAM>(inside ? *position : -1), 0);
}

void Win32ListBox::clear() {
    items_.clear();
    SendMessageA(control_, LB_RESETCONTENT, 0, 0);
}

std::string Win32TextBox::text() const {
    // One more for the terminating NUL; the resize then cuts to the count actually copied, which
    // excludes it.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Win32TextBox::setText(const std::string& text) { SetWindowTextA(control_, text.c_str()); }

// An indeterminate box also reads as 0.
int Win32CheckBox::value() const { return SendMessageA(control_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

void Win32CheckBox::setValue(int value) {
    SendMessageA(control_, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace tav::win32
