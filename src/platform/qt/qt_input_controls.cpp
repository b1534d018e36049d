/*
 * Wraps a line edit and a check box behind the toolkit's control interfaces, each taking its
 * starting state from its design.
 */
#include "platform/qt/qt_input_controls.h"

#include <limits>

#include "platform/qt/qt_text.h"

namespace tav::qt {

QtTextBox::QtTextBox(QWidget* parent, const ControlDesign& design) : edit_{parent} {
    // QLineEdit's own default would cut a box without a limit at 32,767 characters.
    edit_.setMaxLength(design.maxLength > 0 ? design.maxLength : std::numeric_limits<int>::max());
    setText(std::string{design.caption});
}

std::string QtTextBox::text() const {
    const QString shown = edit_.text();
    // Invalid UTF-8 decodes to replacement characters, so encoding the shown text again would not
    // give back the bytes set.
    if (shown == fromBytes(lastSet_)) return lastSet_;
    return shown.toStdString();
}

void QtTextBox::setText(const std::string& text) {
    lastSet_ = text;
    edit_.setText(fromBytes(text));
}

QtCheckBox::QtCheckBox(QWidget* parent, const ControlDesign& design) : box_{fromBytes(design.caption), parent} {
    box_.setChecked(design.checked);
}

}  // namespace tav::qt
