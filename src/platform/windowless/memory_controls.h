#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit.h"

namespace tav {

// Controls that exist only in memory: the window-less window's, and the test doubles'.
class MemoryListBox : public ListBox {
public:
    int count() const override { return static_cast<int>(items.size()); }
    std::string item(int position) const override { return items.at(static_cast<std::size_t>(position)); }
    std::optional<int> selected() const override { return selection; }
    void append(std::string text) override { items.push_back(std::move(text)); }
    void removeAt(int position) override;
    void insertAt(int position, std::string text) override;
    void select(std::optional<int> position) override;
    void clear() override;

    std::vector<std::string> items;
    std::optional<int> selection;
};

class MemoryTextBox : public TextBox {
public:
    std::string text() const override { return value; }
    void setText(const std::string& text) override { value = text; }
    std::string value;
};

class MemoryCheckBox : public CheckBox {
public:
    int value() const override { return state; }
    void setValue(int value) override { state = value; }
    int state = 0;
};

// A design's lists, text boxes and check boxes, by name, with their starting texts and values.
struct MemoryControls {
    explicit MemoryControls(const WindowDesign& design);

    std::map<std::string, MemoryListBox, std::less<>> lists;
    std::map<std::string, MemoryTextBox, std::less<>> texts;
    std::map<std::string, MemoryCheckBox, std::less<>> checks;
};

}  // namespace tav
