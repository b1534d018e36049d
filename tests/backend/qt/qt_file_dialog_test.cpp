/*
 * Drives Qt's file dialog through showQtFileDialog and checks both how an OpenFileName record sets
 * it up and what is written back into the record. The call returns only when the dialog has ended,
 * so each test first creates a DialogUser, whose timer fires while the dialog is open and plays
 * the user. What the dialog showed is copied into locals there and compared after the call. The
 * fixture supplies a temporary folder with files and a filled-in record; the last test reaches the
 * dialog through the main window's button instead.
 */
#include "platform/qt/qt_file_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "fake_desktop.h"
#include "platform/qt/qt_window.h"
#include "qt_application.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace tav::qt {
namespace {

using namespace std::string_literals;

// Fills up with zero bytes so that a comparison covers the whole buffer, not just the text. The
// text must not be longer than size, because the unsigned subtraction would wrap to a huge count.
std::string padded(const std::string& text, std::size_t size) { return text + std::string(size - text.size(), '\0'); }

// As the Open or Save button does; QFileDialog makes accept() protected.
void accept(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

// Qt gives its own dialog's widgets these object names, so this lookup and the ones for
// fileNameEdit depend on that dialog being used and not the platform's.
QComboBox& fileTypes(QFileDialog& dialog) { return *dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }

QFileDialog* openFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        // A dialog that exists but is not shown yet is passed over, so the action never runs on
        // one still being prepared.
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Acts on the file dialog once it is open, as the user would. A dialog still open a second later
// fails the test and is cancelled, so that nothing hangs. It watches for as long as it lives.
class DialogUser {
public:
    explicit DialogUser(std::function<void(QFileDialog&)> act) : act_{std::move(act)} {
        // The lambda keeps this, so a DialogUser has to stay where it was made; the timer is its
        // member and stops with it.
        QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
        poll_.start(10);
    }

private:
    // About one second at 10 ms a tick, counted from the action on the dialog and not from the
    // creation of the DialogUser.
    static constexpr int kTicksToClose = 100;

    void tick() {
        // Zero means that no dialog has been acted on yet. After the action the same tick goes on
        // to look at the dialog: if it has closed, the polling ends, otherwise ticks_ becomes 1
        // and the action cannot run again.
        if (ticks_ == 0) {
            actedOn_ = openFileDialog();
            if (!actedOn_) return;
            act_(*actedOn_);
        }
        if (!actedOn_ || !actedOn_->isVisible()) {
            poll_.stop();
        } else if (++ticks_ > kTicksToClose) {
            ADD_FAILURE() << "the file dialog stayed open";
            actedOn_->reject();
        }
    }

    std::function<void(QFileDialog&)> act_;
    // Becomes null when the dialog is deleted, so tick() can ask about a dialog that is already
    // gone.
    QPointer<QFileDialog> actedOn_;
    int ticks_ = 0;
    QTimer poll_;
};

// As the user types it: selectFile() leaves the name box alone while it has the focus.
void typeFileName(QFileDialog& dialog, const QString& name) {
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
}

class QtFileDialogTest : public ::testing::Test {
protected:
    QtFileDialogTest() {
        test::qtApplication();
        for (const char* name : {"chosen.txt", "other.txt", "notes.log"}) {
            QFile file{folder.filePath(QString::fromUtf8(name))};
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Pairs of a description and its patterns, each ended by a zero, with one more zero after
        // the last. The s suffix keeps these zeros in the string.
        record.lpstrFilter = "Text\0*.txt;*.log\0All Files (*.*)\0*.*\0\0"s;
        // Counted from 1, so this picks All Files.
        record.nFilterIndex = 2;
        record.lpstrInitialDir = path("") + "\0\0"s;
        record.lpstrTitle = "Pick a program";
        // The string's length and the stated maximum go together; a test that changes one changes
        // the other as well.
        record.lpstrFile = std::string(1024, '\0');
        record.nMaxFile = 1024;
        record.lpstrFileTitle = std::string(1024, '\0');
        record.nMaxFileTitle = 1024;
    }
    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir folder;
    OpenFileName record;
};

TEST_F(QtFileDialogTest, AnOpenDialogIsSetUpFromTheRecordAndWritesTheChosenFileBack) {
    QString title, directory, selectedFilter;
    QStringList filters;
    QFileDialog::FileMode mode{};
    Qt::WindowModality modality{};
    const DialogUser user{[&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        directory = dialog.directory().absolutePath();
        filters = dialog.nameFilters();
        selectedFilter = fileTypes(dialog).currentText();
        mode = dialog.fileMode();
        modality = dialog.windowModality();
        typeFileName(dialog, QStringLiteral("chosen.txt"));
        accept(dialog);
    }};

    EXPECT_NE(showQtFileDialog(FileDialogKind::Open, record), 0);

    EXPECT_EQ(title, QStringLiteral("Pick a program"));
    EXPECT_EQ(directory, folder.path());
    // The semicolon between patterns becomes a space and *.* becomes *, each list in brackets
    // behind its description.
    EXPECT_EQ(filters, (QStringList{"Text (*.txt *.log)", "All Files (*.*) (*)"}));
    EXPECT_EQ(selectedFilter, QStringLiteral("All Files (*.*)")) << "the description is shown as given";
    EXPECT_EQ(mode, QFileDialog::AnyFile) << "flags 0 accept a typed name of a file that does not exist";
    EXPECT_EQ(modality, Qt::NonModal) << "without an owner no window is blocked";
    EXPECT_EQ(record.lpstrFile, padded(path("chosen.txt") + '\0', 1024));
    EXPECT_EQ(record.lpstrFileTitle, padded("chosen.txt\0"s, 1024));
    EXPECT_EQ(record.nFilterIndex, 2u);
}

TEST_F(QtFileDialogTest, TheStartingFileNameAndTheChosenFilterCarryOver) {
    // With no initial folder in the record, the full path given here has to supply both the folder
    // and the name in the box.
    record.lpstrFile = padded(path("other.txt"), 1024);
    record.lpstrInitialDir.reset();
    record.nFilterIndex = 1;
    QString typedName, directory;
    const DialogUser user{[&](QFileDialog& dialog) {
        directory = dialog.directory().absolutePath();
        typedName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        // The box counts from 0 and the record from 1, so index 1 comes back as nFilterIndex 2.
        fileTypes(dialog).setCurrentIndex(1);
        accept(dialog);
    }};

    EXPECT_NE(showQtFileDialog(FileDialogKind::Open, record), 0);
    EXPECT_EQ(directory, folder.path());
    EXPECT_EQ(typedName, QStringLiteral("other.txt"));
    EXPECT_EQ(record.lpstrFile, padded(path("other.txt"), 1024));
    EXPECT_EQ(record.nFilterIndex, 2u);
}

TEST_F(QtFileDialogTest, AMultipleSelectionGivesTheFolderAndEachName) {
    record.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    record.lpstrFile = std::string(8192, '\0');
    record.nMaxFile = 8192;
    const DialogUser user{[&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        // Qt's name box takes several files as quoted names with spaces between them.
        typeFileName(dialog, QStringLiteral("\"chosen.txt\" \"notes.log\""));
        accept(dialog);
    }};

    EXPECT_NE(showQtFileDialog(FileDialogKind::Open, record), 0);
    // The folder stands once at the front, followed by the bare names, each part ended by a zero
    // and the list by one more.
    EXPECT_EQ(record.lpstrFile, padded(folder.path().toStdString() + "\0chosen.txt\0notes.log\0\0"s, 8192));
}

TEST_F(QtFileDialogTest, ACancelOrAChoiceThatDoesNotFitLeavesTheRecordAndGivesZero) {
    const std::vector<std::function<void(QFileDialog&)>> users{
        [](QFileDialog& dialog) { dialog.reject(); },
        [](QFileDialog& dialog) {
            typeFileName(dialog, QStringLiteral("chosen.txt"));
            accept(dialog);
        },
    };
    // The name chosen.txt takes ten characters and the ending zero one, which leaves a single byte
    // for the folder.
    record.lpstrFile = std::string(12, '\0');
    record.nMaxFile = 12;  // too small for the full path
    for (const auto& user : users) {
        // Taken anew in each round, because both users work on the same record.
        const OpenFileName before = record;
        const DialogUser acting{user};
        EXPECT_EQ(showQtFileDialog(FileDialogKind::Open, record), 0);
        EXPECT_EQ(record.lpstrFile, before.lpstrFile);
        EXPECT_EQ(record.lpstrFileTitle, before.lpstrFileTitle);
        EXPECT_EQ(record.nFilterIndex, before.nFilterIndex);
    }
}

TEST_F(QtFileDialogTest, ASaveDialogWithAnOwnerBlocksThatWindowOnly) {
    QWidget owner;
    // winId() makes Qt create a native window even for a widget that is never shown. The dialog's
    // parent must then be found from that handle alone.
    record.hwndOwner = static_cast<WindowHandle>(owner.winId());
    record.Flags = OFN_OVERWRITEPROMPT;
    record.lpstrDefExt = "txt\0\0"s;
    QWidget* parent = nullptr;
    Qt::WindowModality modality{};
    QFileDialog::AcceptMode acceptMode{};
    QString suffix;
    bool confirmsOverwrite = false;
    const DialogUser user{[&](QFileDialog& dialog) {
        parent = dialog.parentWidget();
        modality = dialog.windowModality();
        acceptMode = dialog.acceptMode();
        suffix = dialog.defaultSuffix();
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        typeFileName(dialog, QStringLiteral("new"));
        accept(dialog);
    }};

    EXPECT_NE(showQtFileDialog(FileDialogKind::Save, record), 0);
    EXPECT_EQ(parent, &owner);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_TRUE(confirmsOverwrite);
    // The name was typed without an extension, so .txt comes from lpstrDefExt.
    EXPECT_EQ(record.lpstrFile, padded(path("new.txt") + '\0', 1024));
}

TEST_F(QtFileDialogTest, TheBrowseButtonPutsTheFileChosenInTheDialogIntoTheApplicationBox) {
    QtWindow window{mainWindowDesign()};
    test::VirtualClock clock;
    test::FakeDesktop desktop{clock};
    Form1 form{window, desktop};
    window.setEvents(form);
    window.textBox(tav::control::txtApp).setText("typed");
    const DialogUser user{[&](QFileDialog& dialog) {
        // No record is prepared here, so the user goes to the folder first and the typed name is
        // resolved against it.
        dialog.setDirectory(folder.path());
        typeFileName(dialog, QStringLiteral("chosen.txt"));
        accept(dialog);
    }};

    // click() runs the button's handler at once and returns after the dialog has ended, so the box
    // can be read on the next line.
    window.widget().findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    EXPECT_EQ(window.textBox(tav::control::txtApp).text(), path("chosen.txt"));
}

}  // namespace
}  // namespace tav::qt
