#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace tav::win32 {

// A LISTBOX; the items' exact bytes are kept here, since the control would cut a text at a NUL,
// and it is given only the part of each that a row shows.
class Win32ListBox : public ListBox {
public:
    explicit Win32ListBox(HWND control) : control_{control} {}

    int count() const override { return static_cast<int>(items_.size()); }
    std::string item(int position) const override;
    std::optional<int> selected() const override;
    void append(std::string text) override;
    void removeAt(int position) override;
    void insertAt(int position, std::string text) override;
    void select(std::optional<int> position) override;
    void clear() override;

private:
    HWND control_;
    std::vector<std::string> items_;
};

class Win32TextBox : public TextBox {
public:
    explicit Win32TextBox(HWND control) : control_{control} {}
    std::string text() const override;
    void setText(const std::string& text) override;

private:
    HWND control_;
};

class Win32CheckBox : public CheckBox {
public:
    explicit Win32CheckBox(HWND control) : control_{control} {}
    int value() const override;
    void setValue(int value) override;

private:
    HWND control_;
};

}  // namespace tav::win32
