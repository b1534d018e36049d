// The launch list's own gestures on Qt: keys, the context menu, drags, the entry dialog, the
// question box, the file watch and the user's close.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt_window_fixture.h"

namespace tav {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs `user` on the modal widget once it is open; one never opened fails the test instead of hanging it.
template <class Widget>
void whenOpen(std::function<void(Widget&)> user) {
    // Each tick holds the poll until it has run; the poll itself holds only a weak one, so nothing
    // is left once the widget was found.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [user, attempts = 0, weak = std::weak_ptr{poll}]() mutable {
        // An open menu is a popup and not a modal widget, so the popup is asked for first.
        QWidget* open = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        // Nothing open, or a widget of another type, fails this cast and counts as not open yet;
        // the next tick looks again.
        if (auto* widget = qobject_cast<Widget*>(open)) {
            user(*widget);
            return;
        }
        // At 10 ms between ticks this allows about five seconds.
        if (++attempts >= 500) {
            ADD_FAILURE() << "nothing opened";
            return;
        }
        if (auto self = weak.lock()) QTimer::singleShot(10, [self] { (*self)(); });
    };
    // The first look is queued, not run here. It happens once an event loop runs, normally inside
    // the call that opens the widget, so whenOpen must come before that call.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

TEST_F(QtWindowTest, TheLaunchListsEditingKeysReachTheEventsByName) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<ControlKey> reported;
    };
    // The keypad flag does not count as a modifier, so the keypad's Enter and an Alt+Down that
    // carries the flag are still reported. A real modifier makes a difference: Shift+F2 and
    // Alt+Return report nothing, and neither do the arrows without Alt.
    const std::vector<Case> cases{
        {Qt::Key_Return, Qt::NoModifier, ControlKey::Enter},
        {Qt::Key_Enter, Qt::KeypadModifier, ControlKey::Enter},
        {Qt::Key_F2, Qt::NoModifier, ControlKey::F2},
        {Qt::Key_Up, Qt::AltModifier, ControlKey::MoveUp},
        {Qt::Key_Down, Qt::AltModifier, ControlKey::MoveDown},
        {Qt::Key_Down, Qt::AltModifier | Qt::KeypadModifier, ControlKey::MoveDown},
        {Qt::Key_Up, Qt::NoModifier, std::nullopt},
        {Qt::Key_Down, Qt::ControlModifier, std::nullopt},
        {Qt::Key_F2, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Return, Qt::AltModifier, std::nullopt},
    };
    for (const char* item : {"a", "b"}) window.listBox(tav::control::List1).append(item);
    for (const Case& c : cases) {
        events.keys.clear();
        QKeyEvent press{QEvent::KeyPress, c.key, c.modifiers};
        // sendEvent delivers straight to the widget and returns when it is handled. The window
        // needs neither to be shown nor to have the focus, and events.keys can be read at once.
        QCoreApplication::sendEvent(&control(tav::control::List1), &press);
        if (c.reported) EXPECT_THAT(events.keys, ElementsAre(std::pair{std::string{"List1"}, *c.reported})) << c.key;
        else EXPECT_THAT(events.keys, IsEmpty()) << c.key;
    }
}

TEST_F(QtWindowTest, InsertAndSelectPlaceAndShowTheItem) {
    ListBox& list = window.listBox(tav::control::List1);
    for (const char* item : {"a", "b", "c"}) list.append(item);
    struct Case {
        int insertAt;
        std::vector<std::string> after;
        std::optional<int> select, selected;
    };
    // A position past the end appends, so 99 puts x at index 3. Selecting 9 in a list of four
    // leaves nothing selected, the same as selecting no item.
    const std::vector<Case> cases{
        {0, {"x", "a", "b", "c"}, 0, 0},
        {2, {"a", "b", "x", "c"}, 3, 3},
        {3, {"a", "b", "c", "x"}, 9, std::nullopt},
        {99, {"a", "b", "c", "x"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        list.insertAt(c.insertAt, "x");
        std::vector<std::string> items;
        for (int i = 0; i < list.count(); ++i) items.push_back(list.item(i));
        EXPECT_EQ(items, c.after) << c.insertAt;
        // The list box and the model behind the Qt view are asked separately, so an insertion that
        // reached only one of them shows up here.
        EXPECT_EQ(control<QListView>(tav::control::List1).model()->rowCount(), 4) << c.insertAt;
        list.select(c.select);
        EXPECT_EQ(list.selected(), c.selected) << c.insertAt;
        // Brings the list back to a, b, c for the next case. For 99 the item was appended at 3, so
        // it must be removed there.
        list.removeAt(c.insertAt > 3 ? 3 : c.insertAt);
    }
}

TEST_F(QtWindowTest, TheQuestionBoxHasYesAndNoAndEscapeIsNo) {
    struct Case {
        std::string name;
        std::function<void(QMessageBox&)> user;
        bool answer;
    };
    const std::vector<Case> cases{
        {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
        {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        {"Esc",
         [](QMessageBox& box) {
             // Escape presses neither button, yet askYesNo has to return a definite no.
             QKeyEvent escape{QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier};
             QCoreApplication::sendEvent(&box, &escape);
         },
         false},
    };
    window.loadAndShow();
    for (const Case& c : cases) {
        QString title, text;
        int buttons = 0;
        // The box is there only while askYesNo runs, so its texts are copied out now. The user's
        // action comes last because it ends the box.
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            buttons = static_cast<int>(box.buttons().size());
            c.user(box);
        });
        EXPECT_EQ(window.askYesNo("Save the changes to the launch list?"), c.answer) << c.name;
        EXPECT_EQ(title, "Tavrolin") << c.name;
        EXPECT_EQ(text, "Save the changes to the launch list?") << c.name;
        EXPECT_EQ(buttons, 2) << c.name;
    }
}

TEST_F(QtWindowTest, TheMenuShowsItsItemsAndGivesThePositionChosen) {
    const std::vector<MenuItem> items{{"&Edit...", true}, {"Move &Up", false}, {"De&lete", true}};
    window.loadAndShow();
    struct Case {
        std::string name;
        std::function<void(QMenu&)> user;
        std::optional<int> chosen;
    };
    // The position counts disabled items too: Delete is third, behind the disabled Move Up, and
    // gives 2. The case that closes the window stands last, since the others need it open.
    const std::vector<Case> cases{
        {"the last",
         [](QMenu& menu) {
             menu.setActiveAction(menu.actions().at(2));
             QKeyEvent enter{QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier};
             QCoreApplication::sendEvent(&menu, &enter);
         },
         2},
        {"dismissed", [](QMenu& menu) { menu.close(); }, std::nullopt},
        {"the window closed", [this](QMenu&) { window.close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QString, bool>> shown;
        whenOpen<QMenu>([&](QMenu& menu) {
            // Read before the user acts, since the action ends the menu; the comparison waits
            // until showMenu has returned.
            for (const QAction* action : menu.actions()) shown.emplace_back(action->text(), action->isEnabled());
            c.user(menu);
        });
        EXPECT_EQ(window.showMenu(items), c.chosen) << c.name;
        EXPECT_THAT(shown, ElementsAre(std::pair{QString{"&Edit..."}, true}, std::pair{QString{"Move &Up"}, false},
                                       std::pair{QString{"De&lete"}, true}))
            << c.name;
    }
}

TEST_F(QtWindowTest, AContextMenuRequestSelectsTheItemUnderThePointerFirst) {
    ListBox& list = window.listBox(tav::control::List1);
    for (const char* item : {"a", "b", "c"}) list.append(item);
    window.loadAndShow();
    // Lets Qt lay out the list it has just shown, so that visualRect gives the items' real places.
    window.pumpEvents();
    auto& view = control<QListView>(tav::control::List1);
    // Stands in for a right click on b, the item at index 1. The signal's point is relative to the
    // viewport, as is the rectangle from visualRect, so no conversion is needed.
    emit view.customContextMenuRequested(view.visualRect(view.model()->index(1, 0)).center());
    EXPECT_THAT(events.menus, ElementsAre("List1"));
    EXPECT_EQ(list.selected(), 1);
    // Below the last item the selection stays.
    emit view.customContextMenuRequested(QPoint{5, view.viewport()->height() - 2});
    EXPECT_EQ(list.selected(), 1);
}

// Only a drag of the list's own items is a move (a real one is driven end to end under Xvfb): a
// drop from elsewhere, another window of the program say, is refused and changes nothing.
TEST_F(QtWindowTest, OnlyTheLaunchListTakesDropsAndOnlyOfItsOwnItems) {
    ListBox& list = window.listBox(tav::control::List1);
    for (const char* item : {"a", "b", "c"}) list.append(item);
    window.loadAndShow();
    window.pumpEvents();
    auto& view = control<QListView>(tav::control::List1);
    view.setCurrentIndex(view.model()->index(2, 0));
    // The data is exactly what the list's own model makes for c, so the format gives no reason to
    // refuse it. What is missing is a running drag: an event built by hand does not name this list
    // as its source.
    std::unique_ptr<QMimeData> data{view.model()->mimeData({view.model()->index(2, 0)})};
    QDropEvent drop{QPointF{view.visualRect(view.model()->index(0, 0)).center()}, Qt::MoveAction, data.get(),
                    Qt::LeftButton, Qt::NoModifier};
    // An item view receives its drops on the viewport, not on the view itself.
    QCoreApplication::sendEvent(view.viewport(), &drop);

    EXPECT_FALSE(drop.isAccepted());
    EXPECT_THAT(events.drags, IsEmpty());
    EXPECT_EQ(list.count(), 3);
    EXPECT_TRUE(view.dragEnabled());
    EXPECT_EQ(view.dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_FALSE(control<QListView>(tav::control::List2).dragEnabled()) << "the log's lines stay where they are";
}

TEST_F(QtWindowTest, TheEntryDialogShowsTheFieldsUnderTheirLabelsAndChecksOk) {
    window.loadAndShow();
    // The number is the longest delay text allowed. The first function returns the reason to
    // refuse the fields, or nothing to accept them; the second plays the Browse button and returns
    // the path chosen.
    EntryDialog dialog{"Edit Entry",
                       {"Application to Launch", "Delay", "Commands (comma separated)"},
                       {"/usr/bin/xterm", "600", "TAB"},
                       5,
                       [](const EntryFields& fields) -> std::optional<std::string> {
                           if (fields.app.empty()) return "You must enter an application to launch!";
                           return std::nullopt;
                       },
                       [] { return std::optional<std::string>{"/usr/bin/xcalc"}; }};
    // Filled while the dialog is open and compared after editEntry has returned.
    struct Seen {
        QString title;
        std::vector<QString> texts, names;
        int delayLimit = 0;
        bool refusedStaysOpen = false;
        QString refusal;
    } seen;
    whenOpen<QDialog>([&](QDialog& box) {
        seen.title = box.windowTitle();
        for (QLabel* label : box.findChildren<QLabel*>()) {
            // The buddy ties a label to its field, so each text is read from the field that its
            // label belongs to.
            auto* edit = qobject_cast<QLineEdit*>(label->buddy());
            ASSERT_NE(edit, nullptr) << label->text().toStdString();
            seen.texts.push_back(edit->text());
            seen.names.push_back(edit->accessibleName());
            if (edit->accessibleName() == "Delay") seen.delayLimit = edit->maxLength();
        }
        // The field's object name is the text of its label, so a changed label also changes what
        // is looked up here.
        auto* app = box.findChild<QLineEdit*>("Application to Launch");
        ASSERT_NE(app, nullptr);
        app->clear();
        // OK on empty fields is refused in a message box over the dialog, which stays open.
        whenOpen<QMessageBox>([&](QMessageBox& refusal) {
            seen.refusal = refusal.text();
            refusal.button(QMessageBox::Ok)->click();
            // Read after the refusal has been dismissed and before anything else is pressed, so it
            // shows the effect of the refused OK alone.
            seen.refusedStaysOpen = box.isVisible();
            // Browse puts /usr/bin/xcalc into the field that was cleared, so the second OK passes
            // the check and ends the dialog.
            box.findChild<QPushButton*>("Browse")->click();
            box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // This click opens the refusal and does not return until it is over, which is why the user
        // of the message box is set up before it.
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });

    ASSERT_TRUE(window.editEntry(dialog));
    EXPECT_EQ(seen.title, "Edit Entry");
    EXPECT_THAT(seen.texts, ElementsAre("/usr/bin/xterm", "600", "TAB"));
    EXPECT_THAT(seen.names, ElementsAre("Application to Launch", "Delay", "Commands (comma separated)"));
    EXPECT_EQ(seen.delayLimit, 5);
    EXPECT_EQ(seen.refusal, "You must enter an application to launch!");
    EXPECT_TRUE(seen.refusedStaysOpen);
    EXPECT_EQ(dialog.fields.app, "/usr/bin/xcalc");
    // Never touched in the dialog, so it must come back as it went in.
    EXPECT_EQ(dialog.fields.commands, "TAB");
}

TEST_F(QtWindowTest, TheEntryDialogEndsUnchangedOnCancelAndOnTheWindowsClose) {
    window.loadAndShow();
    // Cancel goes first, because the other way out closes the main window itself.
    for (const bool byClose : {false, true}) {
        // Both functions are left empty; neither Cancel nor the close has a use for them.
        EntryDialog dialog{"Edit Entry", {"A", "D", "C"}, {"/x", "600", ""}, 5, {}, {}};
        whenOpen<QDialog>([&](QDialog& box) {
            box.findChild<QLineEdit*>("A")->setText("/changed");
            // Closes the main window underneath and not the dialog, so the dialog has to end along
            // with it.
            if (byClose) window.close();
            else box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        EXPECT_FALSE(window.editEntry(dialog)) << byClose;
        // The changed text was in the field when the dialog ended, so the fields may be written
        // back only after an OK.
        EXPECT_EQ(dialog.fields.app, "/x") << byClose;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << byClose;
    }
}

// The folder outlives the window that watches it.
class QtFileWatchTest : public ::testing::Test {
protected:
    QtFileWatchTest() { window.setEvents(heard); }

    // Handles events for at most the given number of rounds, with a wait of up to 10 ms in each,
    // and stops as soon as until() holds. A condition that is never true turns it into a short
    // settling time; 500 rounds limit a real wait to about five seconds.
    void pumpFor(int rounds, const std::function<bool()>& until) {
        for (int round = 0; round < rounds && !until(); ++round) {
            window.waitForEvents(std::chrono::milliseconds{10});
            window.pumpEvents();
        }
    }

    QTemporaryDir folder;
    qt::QtWindow window{mainWindowDesign()};
    RecordedEvents heard;
};

// Written in place, replaced by a rename as a save does, and written again after the rename.
TEST_F(QtFileWatchTest, TellsOfEveryChangeAlsoAfterARename) {
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("autostart.cfg");
    const auto write = [](const QString& file, const char* text) {
        QFile out{file};
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    write(path, "a\r\n");
    window.watchFile(path.toStdString());
    // The last change is the telling one. After the rename the path names a different file, and a
    // watch still tied to the replaced one would miss the write.
    const std::vector<std::function<void()>> changes{
        [&] { write(path, "b\r\n"); },
        [&] {
            write(folder.filePath("new"), "c\r\n");
            // std::rename replaces an existing target in one step, whereas QFile::rename refuses
            // when the target exists.
            ASSERT_EQ(std::rename(folder.filePath("new").toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
        },
        [&] { write(path, "d\r\n"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Lets late notices of the previous change arrive before the counter is cleared; otherwise
        // one of them could pass for the change made next.
        pumpFor(10, [] { return false; });
        heard.fileChanges = 0;
        changes[i]();
        pumpFor(500, [&] { return heard.fileChanges > 0; });
        EXPECT_GT(heard.fileChanges, 0) << i;
    }
}

// A close while the owner's question is open (SIGTERM, the session's end) ends the question unanswered.
// The window manager's own close then, which Qt drops for a blocked window, is driven under Xvfb.
TEST_F(QtWindowTest, TheUsersCloseTellsTheOwnerFirstAndACloseMeanwhileEndsTheQuestion) {
    window.loadAndShow();
    std::optional<bool> answer;
    events.onUserClose = [&] {
        // The owner hears of the user's close before any close request is reported, while it can
        // still ask its question.
        EXPECT_EQ(events.closeRequests, 0);
        // Queued so that it runs in the question's own event loop, as a close arriving from
        // outside would.
        QTimer::singleShot(0, [&] { window.close(); });
        answer = window.askYesNo("Save the changes to the launch list?");
    };
    // Closing the widget is the user's way out, as from the title bar; window.close() is the
    // program's.
    window.widget().close();
    EXPECT_EQ(events.userCloses, 1);
    // Two closes were under way, the user's and the timer's, yet the owner gets a single request.
    EXPECT_EQ(events.closeRequests, 1);
    // The optional starts empty, so false shows that askYesNo returned and that an unanswered
    // question counts as no.
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtWindowTest, TheProgramsOwnCloseTellsNoUsersClose) {
    window.loadAndShow();
    window.close();
    EXPECT_EQ(events.userCloses, 0);
    EXPECT_EQ(events.closeRequests, 1);
}

}  // namespace
}  // namespace tav
