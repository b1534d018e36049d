/*
 * Checks the Qt window against the design table and against the behaviour its callers rely on:
 * geometry, captions, focus order, lists, modal boxes, closing, event pumping and placement. Tests
 * act either on the Qt widgets, as a user would, or on the window's own interface, and then look
 * at the other side or at the recorded events. Calls that block in a loop of their own, such as a
 * message box, are answered by a zero timer set beforehand. Changes to a list may reach its Qt
 * model only after the events are pumped, so tests pump before they read the view.
 */
#include "platform/qt/qt_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_dialog_record.h"
#include "platform/portable/list_display.h"
#include "qt_window_fixture.h"
#include "ui/main_window_design.h"

namespace tav {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST_F(QtWindowTest, PlacesEveryControlFromItsTwipsAtTheLogicalDpi) {
    const int dpiX = window.widget().logicalDpiX();
    const int dpiY = window.widget().logicalDpiY();
    for (const ControlDesign& design : design.controls) {
        SCOPED_TRACE(std::string{design.name});
        // Each edge and length is rounded by itself, with the horizontal DPI for left and width
        // and the vertical one for top and height. Rounding the right edge instead could differ by
        // a pixel.
        EXPECT_EQ(control(design.name).geometry(), QRect(pixels(design.left, dpiX), pixels(design.top, dpiY),
                                                       pixels(design.width, dpiX), pixels(design.height, dpiY)));
    }
}

TEST_F(QtWindowTest, HasAFixedClientSizeOf823By547AtNinetySixDpi) {
    // The pixel numbers below hold only at 96 DPI; the test above covers other resolutions by
    // computing its expectations.
    if (window.widget().logicalDpiX() != 96 || window.widget().logicalDpiY() != 96) GTEST_SKIP() << "not at 96 DPI";
    EXPECT_EQ(window.widget().minimumSize(), QSize(823, 547));
    EXPECT_EQ(window.widget().maximumSize(), QSize(823, 547));
    EXPECT_EQ(control(tav::control::List1).geometry(), QRect(0, 0, 693, 238));
}

TEST_F(QtWindowTest, HasCaptionIconAndAMinimizeButtonButNoMaximizeButton) {
    QWidget& top = window.widget();
    EXPECT_EQ(top.windowTitle(), "Quellmar Tavrolin");
    EXPECT_THAT(top.windowIcon().availableSizes(), ElementsAre(QSize(32, 32)));
    const Qt::WindowFlags flags = top.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(top.minimumSize(), top.maximumSize());
}

TEST_F(QtWindowTest, ShowsTheCaptionsAndStartingValuesOfTheTable) {
    EXPECT_EQ(control<QPushButton>(tav::control::Command1).text(), "Launch All");
    EXPECT_EQ(control<QPushButton>(tav::control::Command5).text(), "...");
    EXPECT_EQ(control<QLabel>(tav::control::Label3).text(), "Commands (comma separated)");
    EXPECT_EQ(control<QCheckBox>(tav::control::Check1).text(), "No Commands");
    EXPECT_EQ(window.checkBox(tav::control::Check1).value(), 0);
    // The window's check box reports 1 here, where Qt::Checked would be 2.
    EXPECT_EQ(window.checkBox(tav::control::Check2).value(), 1);
    EXPECT_EQ(window.textBox(tav::control::txtDelay).text(), "600");
    EXPECT_EQ(control<QLineEdit>(tav::control::txtDelay).maxLength(), 5);
    EXPECT_EQ(window.textBox(tav::control::txtApp).text(), "");
    EXPECT_EQ(window.listBox(tav::control::List1).count(), 0);
}

TEST_F(QtWindowTest, EveryCaptionFitsItsControl) {
    for (const ControlDesign& design : design.controls) {
        // Labels and check boxes must fit with everything their size hint counts, such as the
        // check mark. Buttons are measured below by their bare text, since a button's hint also
        // includes the style's padding.
        if (design.kind != ControlKind::Label && design.kind != ControlKind::CheckBox) continue;
        SCOPED_TRACE(std::string{design.name});
        QWidget& widget = control(design.name);
        EXPECT_LE(widget.sizeHint().width(), widget.width());
    }
    for (QPushButton* button : window.widget().findChildren<QPushButton*>())
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << button->text().toStdString();
}

TEST_F(QtWindowTest, TextBoxesWithoutALimitTakeLongTexts) {
    // Longer than QLineEdit's default limit of 32767 characters, so the text would come back cut
    // if a box without a limit in the design kept Qt's default.
    const std::string path(40000, 'a');
    window.textBox(tav::control::txtApp).setText(path);
    EXPECT_EQ(window.textBox(tav::control::txtApp).text(), path);
}

TEST_F(QtWindowTest, TypingASixthCharacterIntoTheDelayHasNoEffect) {
    QLineEdit& delay = control<QLineEdit>(tav::control::txtDelay);
    // Five characters fill the box to its maxLength, so the key press sent next must find no room.
    delay.setText("12345");
    QKeyEvent press{QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, "6"};
    // Sent to the widget directly, so the result depends neither on the window being shown nor on
    // it having the focus.
    QCoreApplication::sendEvent(&delay, &press);
    EXPECT_EQ(window.textBox(tav::control::txtDelay).text(), "12345");
}

TEST_F(QtWindowTest, TabVisitsTheControlsInTheTablesOrderAndSkipsLabels) {
    std::vector<std::string> expected;
    for (const ControlDesign& design : design.controls)
        if (design.kind != ControlKind::Label) expected.emplace_back(design.name);
    // The focus chain is a ring and the walk below starts at List1, so the walk also ends there.
    // With the comparison this requires List1 to be the first control in the table that is not a
    // label.
    expected.push_back("List1");

    std::vector<std::string> visited{"List1"};
    QWidget* current = &control(tav::control::List1);
    do {
        current = current->nextInFocusChain();
        // The chain also runs through widgets that Tab passes over, such as labels and the window
        // itself; the focus policy filters them out.
        if (current->focusPolicy() & Qt::TabFocus) visited.push_back(current->objectName().toStdString());
    } while (current != &control(tav::control::List1));
    EXPECT_THAT(visited, ElementsAreArray(expected));

    for (QLabel* label : window.widget().findChildren<QLabel*>()) EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtWindowTest, NoButtonIsDefaultAndEnterInATextBoxStartsNothing) {
    for (QPushButton* button : window.widget().findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        // An auto-default button can become the default merely by taking the focus, so both flags
        // have to be off for Enter to stay harmless.
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
    window.loadAndShow();
    // Escape is tried too, because it must not close the window, which the last check confirms.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press{QEvent::KeyPress, key, Qt::NoModifier};
        QCoreApplication::sendEvent(&control(tav::control::txtApp), &press);
    }
    window.pumpEvents();
    EXPECT_THAT(events.clicks, IsEmpty());
    EXPECT_FALSE(window.isClosed());
}

TEST_F(QtWindowTest, TheLogListHasTheButtonFaceAsItsBackColour) {
    const QPalette log = control(tav::control::List2).palette();
    // The colours are compared with each other rather than with fixed values, so the test holds
    // under whatever palette the desktop sets.
    EXPECT_EQ(log.color(QPalette::Base), log.color(QPalette::Button));
    const QPalette list = control(tav::control::List1).palette();
    EXPECT_NE(list.color(QPalette::Base), list.color(QPalette::Button));
}

TEST_F(QtWindowTest, ShownWindowFocusesTheLaunchListWithNothingSelected) {
    ListBox& list = window.listBox(tav::control::List1);
    // The items go in before the window is shown, so that focusing a list that already has rows is
    // what gets tested; Qt could otherwise make the first row current.
    list.append("first");
    list.append("second");
    window.loadAndShow();
    window.pumpEvents();
    EXPECT_TRUE(window.widget().isVisible());
    EXPECT_EQ(window.widget().focusWidget(), &control(tav::control::List1));
    EXPECT_EQ(list.selected(), std::nullopt);
}

TEST_F(QtWindowTest, ButtonClicksAndTheLaunchListsDoubleClickReachTheEventsByName) {
    std::vector<std::string> buttons;
    for (const ControlDesign& design : design.controls)
        if (design.kind == ControlKind::Button) {
            // The click signal is delivered directly, so the events must have arrived by the check
            // below without any pumping.
            control<QPushButton>(design.name).click();
            buttons.emplace_back(design.name);
        }
    EXPECT_THAT(events.clicks, ElementsAreArray(buttons));

    window.listBox(tav::control::List1).append("entry");
    // Brings the appended row into the view's model, so that index(0, 0) below is a valid index.
    window.pumpEvents();
    QListView& list = control<QListView>(tav::control::List1);
    // The signal is emitted by hand, which tests the connection to the events and not Qt's own
    // recognition of a double click.
    emit list.doubleClicked(list.model()->index(0, 0));
    EXPECT_THAT(events.doubleClicks, ElementsAre("List1"));
}

// Delete alone (the keypad's too) is the list's owner's; with a modifier, or any other key, it is not.
TEST_F(QtWindowTest, DeleteOnAListReachesTheEventsByName) {
    struct Case {
        std::string_view list;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool reported;
    };
    const std::vector<Case> cases{
        {tav::control::List1, Qt::Key_Delete, Qt::NoModifier, true},
        {tav::control::List1, Qt::Key_Delete, Qt::KeypadModifier, true},
        {tav::control::List2, Qt::Key_Delete, Qt::NoModifier, true},
        {tav::control::List1, Qt::Key_Delete, Qt::ShiftModifier, false},
        {tav::control::List1, Qt::Key_Backspace, Qt::NoModifier, false},
        {tav::control::txtApp, Qt::Key_Delete, Qt::NoModifier, false},
    };
    window.listBox(tav::control::List1).append("entry");
    for (const Case& c : cases) {
        // The recorder lives through the whole test, so without this a case that reports nothing
        // would see the deletes of the case before it.
        events.deletes.clear();
        QKeyEvent press{QEvent::KeyPress, c.key, c.modifiers};
        QCoreApplication::sendEvent(&control(c.list), &press);
        window.pumpEvents();
        if (c.reported) EXPECT_THAT(events.deletes, ElementsAre(std::string{c.list})) << c.list << " " << c.key;
        else EXPECT_THAT(events.deletes, IsEmpty()) << c.list << " " << c.key;
    }
    EXPECT_EQ(window.listBox(tav::control::List1).count(), 1) << "the backend itself deletes nothing";
}

// Starts each test with "a", "b" and "c" at positions 0 to 2 of the launch list, already pumped
// into the view. The members give the two sides of the same list: the interface the program uses
// and the Qt view the user sees. Both are initialised after the base class has built the window
// and before the constructor body appends.
class QtListBoxTest : public QtWindowTest {
protected:
    QtListBoxTest() {
        for (const char* item : {"a", "b", "c"}) list.append(item);
        window.pumpEvents();
    }

    // Selects through the view, as a user's click would, so the list box has to learn of it from
    // Qt.
    void select(int row) { view.setCurrentIndex(view.model()->index(row, 0)); }

    ListBox& list = window.listBox(tav::control::List1);
    QListView& view = control<QListView>(tav::control::List1);
};

TEST_F(QtListBoxTest, AppendSelectsNothingAndDoesNotScroll) {
    for (int i = 0; i < 500; ++i) list.append("entry " + std::to_string(i));
    window.loadAndShow();
    window.pumpEvents();
    EXPECT_EQ(list.count(), 503);
    EXPECT_EQ(view.model()->rowCount(), 503);
    // The three starting items come first, so "entry 0" is at position 3 and "entry 499" at 502.
    EXPECT_EQ(list.item(502), "entry 499");
    EXPECT_EQ(list.selected(), std::nullopt);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST_F(QtListBoxTest, SelectionIsTheViewsSelectedRow) {
    select(1);
    EXPECT_EQ(list.selected(), 1);
}

TEST_F(QtListBoxTest, ItemsAppendedButNotYetShownCanBeReadAndRemoved) {
    list.append("d");
    // Nothing is pumped between append and these reads, so the list must count and return items
    // the view may not have yet.
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(3), "d");
    // Removing the item before the pump must also keep it from turning up in the model later,
    // which the row count of 3 checks.
    list.removeAt(3);
    window.pumpEvents();
    EXPECT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(view.model()->index(2, 0).data().toString(), "c");
}

TEST_F(QtListBoxTest, RemoveMovesLaterItemsUpAndLeavesNothingSelected) {
    select(1);
    // The selected row itself goes. Qt's views move the current row to a neighbour in that case,
    // and such a selection must not be left behind: a caller would take it for the user's choice.
    list.removeAt(1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1), "c");
    EXPECT_EQ(list.selected(), std::nullopt);
}

TEST_F(QtListBoxTest, RemoveAtAPositionOutsideTheListChangesNothing) {
    select(1);
    // With three items the last valid position is 2, so 3 is the first one past the end. The
    // selection must survive the refused calls as well.
    for (const int position : {-1, 3, 5}) list.removeAt(position);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2), "c");
    EXPECT_EQ(list.selected(), 1);
}

TEST_F(QtListBoxTest, ClearEmptiesTheList) {
    select(0);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selected(), std::nullopt);
}

TEST_F(QtListBoxTest, ItemsAndTextsKeepBytesThatAreNotUtf8) {
    // The byte E9 before a blank and the bytes FF and FE are not valid UTF-8. Decoding them into a
    // QString and encoding them again would replace them, yet the same bytes must come back.
    const std::string bytes = "caf\xe9 \xff\xfe/x";
    list.append(bytes);
    EXPECT_EQ(list.item(3), bytes);
    window.textBox(tav::control::txtApp).setText(bytes);
    EXPECT_EQ(window.textBox(tav::control::txtApp).text(), bytes);
    // An edit in the widget has to win over the bytes set earlier, or the program would go on
    // reading a text that is no longer shown.
    control<QLineEdit>(tav::control::txtApp).setText("typed");
    EXPECT_EQ(window.textBox(tav::control::txtApp).text(), "typed");
}

// Laying out a line of megabytes stalled the window for seconds: a row shows the first few
// thousand characters, while the item the core reads back stays whole.
TEST_F(QtListBoxTest, ARowShowsTheStartOfALongItemAndTheItemStaysWhole) {
    // The three bytes of the euro sign start at offset kShownItemBytes - 1, so the limit falls
    // inside the character. The row must drop it whole and show kShownItemBytes - 1 letters, not a
    // broken piece of it.
    const std::string item = std::string(kShownItemBytes - 1, 'm') + "\xE2\x82\xAC" + std::string(3 * 1024 * 1024, 'n');
    list.append(item);
    window.pumpEvents();
    EXPECT_EQ(list.item(3), item);
    EXPECT_EQ(view.model()->index(3, 0).data().toString(), QString(kShownItemBytes - 1, QChar('m')));
}

// What the open message box showed.
struct MessageBoxSeen {
    QString title, text;
    // The defaults here and below are the opposite of what the test expects, so a box that never
    // opened cannot pass as a correct one.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QList<QAbstractButton*>::size_type buttons = 0;
    Qt::TextFormat format = Qt::RichText;
    bool modal = false;
};

TEST_F(QtWindowTest, MessageBoxShowsThePlainTextWithOnlyOkAndTheApplicationsTitle) {
    MessageBoxSeen seen;
    // messageBox does not return until the box ends, so the inspection is queued first and runs
    // inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Everything is copied out while the box is open; the checks run after messageBox has
        // returned, when the box may no longer exist.
        seen = {box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->textFormat(), box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    // The tags show whether the text is taken literally: rich text would turn them into bold type.
    window.messageBox("<b>List saved!</b>");
    EXPECT_EQ(seen.title, "Tavrolin");
    EXPECT_EQ(seen.text, "<b>List saved!</b>");
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.modal);
}

TEST_F(QtWindowTest, ClosingWhileAMessageBoxIsOpenEndsTheBox) {
    // Fires inside the box's loop, so the window closes while messageBox is still waiting.
    QTimer::singleShot(0, [&] { window.close(); });
    window.messageBox("Waiting");
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No timer is set to end this one, so a box that did open would block the test.
    window.messageBox("after the close: returns at once");
}

TEST_F(QtWindowTest, ClosingWhileTheFileDialogIsOpenEndsTheDialogUnchosen) {
    window.loadAndShow();
    QTimer::singleShot(0, [&] { window.close(); });
    // Had the close left it open, the test ends it rather than hang.
    bool leftOpen = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        leftOpen = true;
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(topLevel)) dialog->reject();
    });
    // Five seconds is far longer than the close needs, so a firing rescue means that the dialog
    // stayed open. It runs in the dialog's own loop.
    rescue.start(5000);
    OpenFileName record;
    // The record carries its file name buffer with it, and nMaxFile has to match the size of that
    // buffer.
    record.lpstrFile = std::string(1024, '\0');
    record.nMaxFile = 1024;
    // Zero is the answer for a dialog that ended without a choice.
    EXPECT_EQ(window.showFileDialog(FileDialogKind::Open, record), 0);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(events.closeRequests, 1);
    // Covers the dialog and the main window alike, since both are top-level widgets.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) EXPECT_FALSE(topLevel->isVisible()) << topLevel;
}

TEST_F(QtWindowTest, CloseFiresTheCloseRequestOnceHidesTheWindowAndEndsTheLoop) {
    window.loadAndShow();
    QTimer::singleShot(0, [&] { window.close(); });
    window.runUntilClosed();
    // Closing a window that is already closed must not send a second request.
    window.close();
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_FALSE(window.widget().isVisible());

    // After the close, clicks are no longer reported, but the controls must still accept calls,
    // because code that is still running may use them.
    control<QPushButton>(tav::control::Command1).click();
    EXPECT_THAT(events.clicks, IsEmpty());
    window.listBox(tav::control::List1).append("controls still answer");
}

TEST_F(QtWindowTest, ACloseDuringTheLoadLeavesTheWindowNeverShown) {
    // Stands for a close requested while the program is still loading. Showing must then be
    // skipped, and runUntilClosed must return at once, or the test would hang.
    window.close();
    window.loadAndShow();
    window.runUntilClosed();
    EXPECT_FALSE(window.widget().isVisible());
    EXPECT_EQ(events.closeRequests, 1);
}

TEST_F(QtWindowTest, TheWindowManagersCloseRunsTheCloseRequestOnce) {
    window.loadAndShow();
    // Closing the widget sends it the same close event as a click on the title bar's button; the
    // call after it must add no second request.
    window.widget().close();
    window.close();
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(events.closeRequests, 1);
}

// Uses no fixture, because every signal needs a fresh window that is not yet closed. Without a
// handler in place, each of these signals would by default end the whole test program.
TEST(QtWindowSignals, TerminationSignalsCloseTheWindow) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        qt::QtWindow other{mainWindowDesign()};
        RecordedEvents seen;
        other.setEvents(seen);
        std::raise(signal);
        // The close may take effect only once events are processed, so the window gets up to 500
        // waits of 10 ms, about five seconds, to notice the signal.
        for (int round = 0; round < 500 && !other.isClosed(); ++round) other.waitForEvents(std::chrono::milliseconds{10});
        EXPECT_TRUE(other.isClosed()) << signal;
        EXPECT_EQ(seen.closeRequests, 1) << signal;
    }
}

TEST_F(QtWindowTest, PumpEventsRunsPostedEvents) {
    bool ran = false;
    // The queued connection posts the call instead of making it at once, so ran can become true
    // only through the pump.
    QMetaObject::invokeMethod(&window.widget(), [&] { ran = true; }, Qt::QueuedConnection);
    window.pumpEvents();
    EXPECT_TRUE(ran);
}

TEST_F(QtWindowTest, WaitForEventsReturnsWhenAnEventArrivesOrTheTimeHasPassed) {
    // No event is posted for this wait, so it shows that the time limit alone ends it.
    window.waitForEvents(std::chrono::milliseconds{5});

    bool ran = false;
    std::thread poster{[&] {
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
        // The call runs in the widget's thread, not in the poster's, so ran is read and written by
        // one thread and needs no atomic.
        QMetaObject::invokeMethod(&window.widget(), [&] { ran = true; }, Qt::QueuedConnection);
    }};
    // Far beyond any test's time: only the posted event can end it.
    while (!ran) window.waitForEvents(std::chrono::hours{1});
    poster.join();
    EXPECT_TRUE(ran);
}

TEST_F(QtWindowTest, PlaceRoundTripsAndAPlaceBeyondTheScreenCoordinatesIsRefused) {
    // At 96 DPI these twips are exactly 100 and 200 pixels, so a round trip through whole pixels
    // loses nothing.
    EXPECT_TRUE(window.moveTo({1500, 3000}));
    EXPECT_EQ(window.place().left, 1500);
    EXPECT_EQ(window.place().top, 3000);
    window.loadAndShow();
    window.pumpEvents();
    // Read again after showing, because showing a window for the first time can move it.
    EXPECT_EQ(window.place().left, 1500);
    EXPECT_EQ(window.place().top, 3000);

    EXPECT_FALSE(window.moveTo({1e9f, 0}));
    EXPECT_FALSE(window.moveTo({0, -1e9f}));
    // A refused move must leave the window at its last accepted place.
    EXPECT_EQ(window.place().left, 1500);
}

TEST_F(QtWindowTest, APlaceMeetsAScreenWhenAnyPartOfTheFrameIsOnOne) {
    EXPECT_TRUE(window.placeMeetsAScreen({0, 0}));
    // At 96 DPI this is about 800 pixels left of the origin and 533 above it. A window of 823 by
    // 547 still leaves a corner of some 23 by 14 pixels on the screen, while the 1333 pixels of
    // the next case leave none.
    EXPECT_TRUE(window.placeMeetsAScreen({-12000, -8000}));
    EXPECT_FALSE(window.placeMeetsAScreen({-20000, 0}));
    EXPECT_FALSE(window.placeMeetsAScreen({400000, 0}));
    EXPECT_FALSE(window.placeMeetsAScreen({1e9f, 0}));
}

}  // namespace
}  // namespace tav
