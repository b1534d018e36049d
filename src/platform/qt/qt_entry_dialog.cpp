/*
 * Runs a modal dialog with three text inputs filled from the caller's EntryDialog. OK leads to
 * accept, which asks the caller's refusal function: a refusal is shown in a message box and the
 * dialog stays open, otherwise the typed values are written back and the dialog closes. Cancel
 * leaves the caller's fields as they were. The EntryDialog is held by reference for the whole run,
 * and runEntryDialog returns only once the dialog has closed.
 */
#include "platform/qt/qt_entry_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/qt_input_controls.h"
#include "platform/qt/qt_text.h"

namespace tav::qt {

namespace {

// Place and size stay 0 because the dialog's grid lays the inputs out.
ControlDesign textBoxDesign(std::string_view text, int maxLength) {
    return {.name = {}, .kind = ControlKind::TextBox, .caption = text, .left = 0, .top = 0, .width = 0, .height = 0,
            .tabIndex = 0, .maxLength = maxLength};
}

// The widgets of the dialog; the box first, so that it outlives its children.
class EntryDialogBox {
public:
    EntryDialogBox(QWidget* parent, const std::string& appTitle, EntryDialog& dialog);
    bool run() { return box_.exec() == QDialog::Accepted; }

private:
    void placeRow(int row, QLabel& label, const std::string& caption, QtTextBox& input);
    void browse();
    void accept();

    EntryDialog& dialog_;
    std::string appTitle_;
    // Members are destroyed in reverse order, so the child widgets below detach themselves before
    // the box goes. A box destroyed first would try to delete children that were never allocated
    // on their own.
    QDialog box_;
    QGridLayout grid_{&box_};
    QtTextBox app_;
    QtTextBox delay_;
    QtTextBox commands_;
    QLabel appLabel_{&box_};
    QLabel delayLabel_{&box_};
    QLabel commandsLabel_{&box_};
    QPushButton browse_{QStringLiteral("..."), &box_};
    QDialogButtonBox buttons_{QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box_};
};

EntryDialogBox::EntryDialogBox(QWidget* parent, const std::string& appTitle, EntryDialog& dialog)
    : dialog_{dialog},
      appTitle_{appTitle},
      box_{parent},
      app_{&box_, textBoxDesign(dialog.fields.app, 0)},
      delay_{&box_, textBoxDesign(dialog.fields.delay, dialog.delayMaxLength)},
      commands_{&box_, textBoxDesign(dialog.fields.commands, 0)} {
    box_.setWindowTitle(fromBytes(dialog.title));
    box_.setWindowModality(Qt::ApplicationModal);
    placeRow(0, appLabel_, dialog.labels.app, app_);
    placeRow(1, delayLabel_, dialog.labels.delay, delay_);
    placeRow(2, commandsLabel_, dialog.labels.commands, commands_);
    app_.edit().setMinimumWidth(app_.edit().fontMetrics().averageCharWidth() * 48);

    browse_.setObjectName(QStringLiteral("Browse"));
    browse_.setAccessibleName(QStringLiteral("Browse"));
    // A push button in a QDialog is auto-default unless told otherwise, which could let Enter
    // press Browse instead of OK.
    browse_.setAutoDefault(false);
    grid_.addWidget(&browse_, 0, 2);
    grid_.addWidget(&buttons_, 3, 0, 1, 3);
    QObject::connect(&browse_, &QPushButton::clicked, &box_, [this] { browse(); });
    QObject::connect(&buttons_, &QDialogButtonBox::accepted, &box_, [this] { accept(); });
    QObject::connect(&buttons_, &QDialogButtonBox::rejected, &box_, &QDialog::reject);

    // Each call puts its second widget right behind its first, so the calls must follow the chain
    // from the first input to the buttons.
    QWidget::setTabOrder(&app_.edit(), &browse_);
    QWidget::setTabOrder(&browse_, &delay_.edit());
    QWidget::setTabOrder(&delay_.edit(), &commands_.edit());
    QWidget::setTabOrder(&commands_.edit(), &buttons_);
    app_.edit().setFocus(Qt::OtherFocusReason);
}

// The label names its input for screen readers and gives it a key: Alt and its first letter.
void EntryDialogBox::placeRow(int row, QLabel& label, const std::string& caption, QtTextBox& input) {
    label.setText("&" + fromBytes(caption));
    label.setBuddy(&input.edit());
    input.edit().setObjectName(fromBytes(caption));
    input.edit().setAccessibleName(fromBytes(caption));
    grid_.addWidget(&label, row, 0);
    grid_.addWidget(&input.edit(), row, 1);
}

// The window closing while the file dialog was open leaves the box closed too.
void EntryDialogBox::browse() {
    if (!dialog_.browse) return;
    if (const std::optional<std::string> path = dialog_.browse(); path && box_.isVisible()) app_.setText(*path);
}

void EntryDialogBox::accept() {
    const EntryFields typed{app_.text(), delay_.text(), commands_.text()};
    // Without a refusal function whatever was typed is accepted.
    const std::optional<std::string> refused = dialog_.refusal ? dialog_.refusal(typed) : std::nullopt;
    if (!refused) {
        dialog_.fields = typed;
        box_.accept();
        return;
    }
    QMessageBox message{QMessageBox::NoIcon, fromBytes(appTitle_), fromBytes(*refused), QMessageBox::Ok, &box_};
    // Plain text keeps a refusal that contains something like <b> from being shown as markup.
    message.setTextFormat(Qt::PlainText);
    message.exec();
}

}  // namespace

bool runEntryDialog(QWidget* parent, const std::string& appTitle, EntryDialog& dialog) {
    EntryDialogBox box{parent, appTitle, dialog};
    return box.run();
}

}  // namespace tav::qt
