#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <string>

#include "platform/toolkit.h"

namespace tav::qt {

// A single-line text box. The bytes last set are kept, so a text that is not valid UTF-8 (a file
// name, say) reads back unchanged as long as the user has not edited it.
class QtTextBox : public TextBox {
public:
    QtTextBox(QWidget* parent, const ControlDesign& design);

    std::string text() const override;
    void setText(const std::string& text) override;

    QLineEdit& edit() { return edit_; }

private:
    QLineEdit edit_;
    std::string lastSet_;
};

class QtCheckBox : public CheckBox {
public:
    QtCheckBox(QWidget* parent, const ControlDesign& design);

    int value() const override { return box_.isChecked() ? 1 : 0; }
    void setValue(int value) override { box_.setChecked(value != 0); }

    QCheckBox& box() { return box_; }

private:
    QCheckBox box_;
};

}  // namespace tav::qt
