// The launch list's own commands: the entry dialog, moving, turning off and the context menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "ui/entry_editing.h"

namespace tav {
namespace {

using test::FormOnItsOwnClock;
using test::kListFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The expected refusal in full. A comma ends the path within an entry, so "/x/a,b" would be read
// back as the path "/x/a" with "b" as its delay.
const std::string kCommaRefused = "The application to launch cannot hold the character \",\": a launch entry ends its path there.";

// The form with its launch list already loaded from an in-memory file. The file has to be in place
// before load(), which fills the list from it. By default row 1 carries a delay and commands,
// while rows 0 and 2 are bare paths.
struct Editing : FormOnItsOwnClock {
    explicit Editing(std::string list = "a\r\n/x/viewer,600|TAB,ENTER\r\nc\r\n") {
        desktop.fileSystem.files[kListFile] = std::move(list);
        form.load();
    }
    // The answer is set first because contextMenu asks for it while it runs. The handler ignores
    // the items it is given, so it picks the command even if that item is disabled, and it stays
    // set for later menus.
    void menuChooses(ListCommand command) {
        window.menuChoice = [command](const std::vector<MenuItem>&) { return static_cast<int>(command); };
        form.contextMenu(tav::control::List1);
    }
};

// The three ways to open the dialog.
const std::vector<std::pair<std::string, std::function<void(Editing&)>>> kEditGestures{
    {"F2", [](Editing& e) { e.form.keyPress(tav::control::List1, ControlKey::F2); }},
    {"Enter", [](Editing& e) { e.form.keyPress(tav::control::List1, ControlKey::Enter); }},
    {"the menu's Edit...", [](Editing& e) { e.menuChooses(ListCommand::Edit); }},
};

// The delay ends at the first "|", and everything after that belongs to the commands:
// "/x/viewer,1|A|B" gives "A|B", and the comma in "TAB,ENTER" splits nothing. The leading "#" of a
// turned-off entry is not part of the path.
TEST(EntryFields, ShowTheEntryTakenApart) {
    struct Case {
        std::string entry;
        std::string app, delay, commands;
    };
    const std::vector<Case> cases{
        {"/x/viewer,750|TAB,ENTER", "/x/viewer", "750", "TAB,ENTER"},
        {"/x/viewer", "/x/viewer", "600", ""},
        {"/x/viewer|ENTER", "/x/viewer", "600", "ENTER"},
        {"#/x/viewer,5|TAB", "/x/viewer", "5", "TAB"},
        {"/x/viewer,1|A|B", "/x/viewer", "1", "A|B"},
    };
    for (const Case& c : cases) {
        // The second argument is the delay to show when the entry names none: "/x/viewer|ENTER"
        // gives "600", but "#/x/viewer,5|TAB" keeps its own "5".
        const EntryFields fields = fieldsOf(c.entry, "600");
        EXPECT_EQ(fields.app, c.app) << c.entry;
        EXPECT_EQ(fields.delay, c.delay) << c.entry;
        EXPECT_EQ(fields.commands, c.commands) << c.entry;
    }
}

TEST(EntryDialog, OkPutsTheEditedEntryBackInItsPlace) {
    struct Case {
        std::string name;
        int selected;
        EntryFields typed;
        std::string entryAfter;
    };
    // Without commands the delay is dropped too: "/x/viewer " with "900" and a blank command field
    // becomes plain "/x/viewer", trimmed. The "#" is never among the typed fields, so the edit
    // itself must put it back, as in "#/y/other".
    const std::vector<Case> cases{
        {"new delay and commands", 1, {"/x/viewer", "900", "ENTER"}, "/x/viewer,900|ENTER"},
        {"commands removed", 1, {"/x/viewer ", "900", " "}, "/x/viewer"},
        {"left as it was: the text as it stands", 1, {"/x/viewer", "600", "TAB,ENTER"}, "/x/viewer,600|TAB,ENTER"},
        {"a turned-off entry stays off", 2, {"/y/other", "600", ""}, "#/y/other"},
    };
    for (const auto& [gesture, open] : kEditGestures) {
        for (const Case& c : cases) {
            // Built anew for each gesture and case, since an accepted edit changes the list that
            // the next one would start from.
            Editing e{"a\r\n/x/viewer,600|TAB,ENTER\r\n#c\r\n"};
            e.launchList().selection = c.selected;
            EntryFields shown;
            // Plays the user: it keeps what the dialog showed before typing over it, then presses
            // OK. OK counts only when refusal() returns no text, hence the negation.
            e.window.entryDialog = [&](EntryDialog& dialog) {
                shown = dialog.fields;
                dialog.fields = c.typed;
                return !dialog.refusal(dialog.fields);
            };

            open(e);

            ASSERT_EQ(e.window.entryDialogs, 1) << gesture << ": " << c.name;
            EXPECT_EQ(e.launchList().items.at(static_cast<std::size_t>(c.selected)), c.entryAfter) << gesture << ": " << c.name;
            EXPECT_EQ(e.launchList().items.size(), 3u) << gesture << ": " << c.name;
            EXPECT_EQ(e.launchList().selection, c.selected) << gesture << ": " << c.name;
            // An edit reaches the file only through a later save, so the file must still hold the
            // text that was loaded.
            EXPECT_EQ(e.desktop.fileSystem.files.at(kListFile), "a\r\n/x/viewer,600|TAB,ENTER\r\n#c\r\n")
                << gesture << ": the window's list alone";
            // Only row 1 has commands to show; row 2 is the bare "#c".
            if (c.selected == 1) {
                EXPECT_EQ(shown.commands, "TAB,ENTER") << gesture;
            }
        }
    }
}

// A delay is checked only when there are commands to wait for: "abc" is refused beside "ENTER" but
// accepted beside an empty command field, because the entry is then written without a delay.
TEST(EntryDialog, FieldsThatMakeNoEntryAreRefusedByTheRulesOfAdd) {
    struct Case {
        EntryFields fields;
        std::optional<std::string> refusal;
    };
    const std::vector<Case> cases{
        {{"  ", "600", ""}, "You must enter an application to launch!"},
        {{"/x/a,b", "600", ""}, kCommaRefused},
        {{"/x/a", "abc", "ENTER"}, std::string{kInvalidDelayMessage}},
        {{"/x/a", "abc", ""}, std::nullopt},
        {{"/x/a", "600", "ENTER"}, std::nullopt},
    };
    for (const Case& c : cases) {
        Editing e;
        e.launchList().selection = 0;
        std::optional<std::string> refused;
        e.window.entryDialog = [&](EntryDialog& dialog) {
            dialog.fields = c.fields;
            refused = dialog.refusal(dialog.fields);
            return !refused;
        };
        e.form.keyPress(tav::control::List1, ControlKey::F2);
        EXPECT_EQ(refused, c.refusal) << c.fields.app;
        // An accepted edit must replace "a" and a refused one must leave it. This also catches a
        // dialog that never opened, which would leave refused empty just as acceptance does.
        EXPECT_EQ(e.launchList().items.at(0) != "a", !c.refusal) << c.fields.app;
    }
}

TEST(EntryDialog, CancelNothingSelectedOrAClosedWindowChangeNothing) {
    struct Case {
        std::string name;
        std::optional<int> selected;
        std::function<bool(Editing&, EntryDialog&)> user;
        int dialogs;
    };
    // Each user function may change the form while the dialog is still open. In the last case row
    // 0 is erased meanwhile, so index 0 now means "/x/viewer,600|TAB,ENTER"; storing the result by
    // the old index alone would overwrite that entry.
    const std::vector<Case> cases{
        {"Cancel", 0, [](Editing&, EntryDialog& d) { d.fields.app = "z"; return false; }, 1},
        {"nothing selected", std::nullopt, [](Editing&, EntryDialog&) { return true; }, 0},
        {"the window closed meanwhile", 0, [](Editing& e, EntryDialog& d) { d.fields.app = "z"; e.window.close(); return true; }, 1},
        {"the entry deleted meanwhile (a run's wait)", 0,
         [](Editing& e, EntryDialog& d) { d.fields.app = "z"; e.launchList().items.erase(e.launchList().items.begin()); return true; }, 1},
    };
    for (const Case& c : cases) {
        Editing e;
        e.launchList().selection = c.selected;
        e.window.entryDialog = [&](EntryDialog& dialog) { return c.user(e, dialog); };

        e.form.keyPress(tav::control::List1, ControlKey::F2);

        EXPECT_EQ(e.window.entryDialogs, c.dialogs) << c.name;
        // Row 0 has no commands, so an edit wrongly carried out would store exactly "z", in
        // whichever row it landed.
        EXPECT_THAT(e.launchList().items, ::testing::Not(::testing::Contains("z"))) << c.name;
    }
}

TEST(EntryDialog, BrowseGivesTheChosenFilesPathOrNothingWhenCancelled) {
    for (const bool chosen : {true, false}) {
        Editing e;
        e.launchList().selection = 0;
        // Follows the Win32 file dialogs: zero means cancelled, nonzero means the record holds the
        // chosen path.
        e.window.fileDialog = [chosen](FileDialogKind, OpenFileName& record) -> std::int32_t {
            if (!chosen) return 0;
            record.lpstrFile = "/usr/bin/xcalc";
            return 1;
        };
        // Starts empty, which is also the result expected after a cancel; the pass with a chosen
        // file is the one that proves browse() reached the file dialog.
        std::optional<std::string> browsed;
        e.window.entryDialog = [&](EntryDialog& dialog) {
            browsed = dialog.browse();
            return false;
        };
        e.form.keyPress(tav::control::List1, ControlKey::F2);
        EXPECT_EQ(browsed, chosen ? std::optional<std::string>{"/usr/bin/xcalc"} : std::nullopt);
    }
}

TEST(ListEditing, MovesKeepTheEntryWholeAndSelectedAndStopAtTheEnds) {
    struct Case {
        std::string name;
        std::optional<int> selected;
        std::function<void(Editing&)> move;
        std::vector<std::string> after;
        std::optional<int> selectedAfter;
    };
    // These helpers build the case's action. The inner lambdas capture by value because they run
    // after the helper has returned and its parameters are gone.
    const auto key = [](ControlKey k) { return [k](Editing& e) { e.form.keyPress(tav::control::List1, k); }; };
    const auto menu = [](ListCommand command) { return [command](Editing& e) { e.menuChooses(command); }; };
    const auto drag = [](int from, int to) { return [from, to](Editing& e) { e.form.itemDragged(tav::control::List1, from, to); }; };
    // A drag's second number is the row where the entry ends up: 0 to 2 turns a, b, c into b, c,
    // a. Row 3 does not exist in a list of three, so that drag is ignored rather than cut back to
    // the last row, and so is one from -1. The selection follows the moved entry.
    const std::vector<Case> cases{
        {"Alt+Down", 0, key(ControlKey::MoveDown), {"b", "a", "c"}, 1},
        {"Alt+Up", 2, key(ControlKey::MoveUp), {"a", "c", "b"}, 1},
        {"Alt+Up on the first", 0, key(ControlKey::MoveUp), {"a", "b", "c"}, 0},
        {"Alt+Down on the last", 2, key(ControlKey::MoveDown), {"a", "b", "c"}, 2},
        {"Alt+Down with nothing selected", std::nullopt, key(ControlKey::MoveDown), {"a", "b", "c"}, std::nullopt},
        {"Move Down", 1, menu(ListCommand::MoveDown), {"a", "c", "b"}, 2},
        {"Move Up", 1, menu(ListCommand::MoveUp), {"b", "a", "c"}, 0},
        {"a drag to the top", 2, drag(2, 0), {"c", "a", "b"}, 0},
        {"a drag down", 0, drag(0, 2), {"b", "c", "a"}, 2},
        {"a drag past the end", 0, drag(0, 3), {"a", "b", "c"}, 0},
        {"a drag from nowhere", 0, drag(-1, 1), {"a", "b", "c"}, 0},
    };
    for (const Case& c : cases) {
        Editing e{"a\r\nb\r\nc\r\n"};
        e.launchList().selection = c.selected;
        c.move(e);
        EXPECT_EQ(e.launchList().items, c.after) << c.name;
        EXPECT_EQ(e.launchList().selection, c.selectedAfter) << c.name;
        EXPECT_EQ(e.desktop.fileSystem.files.at(kListFile), "a\r\nb\r\nc\r\n") << c.name;
    }
}

// One command works both ways: it puts "#" before "a" and takes it away from "#b". The selection
// is set again before the second call because the command acts on the selected row.
TEST(ListEditing, TurnOffAndOnAreKeptBySaveAndNeverLaunched) {
    Editing e{"a\r\n#b\r\n"};
    e.launchList().selection = 0;
    e.menuChooses(ListCommand::TurnOffOrOn);
    e.launchList().selection = 1;
    e.menuChooses(ListCommand::TurnOffOrOn);
    EXPECT_THAT(e.launchList().items, ElementsAre("#a", "b"));

    // This click saves, and the marks are written to the file as part of the entries.
    e.form.click(tav::control::Command4);
    EXPECT_EQ(e.desktop.fileSystem.files.at(kListFile), "#a\r\nb\r\n");

    e.window.check(tav::control::Check2).state = 0;
    e.form.click(tav::control::Command1);
    // Exactly one launch shows that "#a" was skipped, and stopping here otherwise keeps opened[0]
    // within bounds.
    ASSERT_EQ(e.desktop.opened.size(), 1u);
    EXPECT_EQ(e.desktop.opened[0].file, "b");
}

TEST(ListEditing, TheMenuOffersWhatTheSelectionAllows) {
    struct Case {
        std::string name;
        std::string list;
        std::optional<int> selected;
        // In menu order: edit, up, down, turn, delete. Up is off on the first row and down on the
        // last, so a single entry has both off. With no selection everything is off and the
        // caption falls back to "Turn O&ff".
        std::vector<bool> enabled;
        std::string turnCaption;
    };
    const std::vector<Case> cases{
        {"the first", "a\r\nb\r\n", 0, {true, false, true, true, true}, "Turn O&ff"},
        {"the last, turned off", "a\r\n#b\r\n", 1, {true, true, false, true, true}, "Turn &On"},
        {"the only one", "a\r\n", 0, {true, false, false, true, true}, "Turn O&ff"},
        {"nothing selected", "a\r\n", std::nullopt, {false, false, false, false, false}, "Turn O&ff"},
    };
    for (const Case& c : cases) {
        Editing e{c.list};
        e.launchList().selection = c.selected;
        e.form.contextMenu(tav::control::List1);
        e.form.contextMenu(tav::control::List2);  // the log has no menu
        // Two requests but one menu: the second list opened none. It also makes menus[0] valid
        // below.
        ASSERT_EQ(e.window.menus.size(), 1u) << c.name;
        std::vector<bool> enabled;
        std::vector<std::string> captions;
        for (const MenuItem& item : e.window.menus[0]) {
            enabled.push_back(item.enabled);
            captions.push_back(item.caption);
        }
        EXPECT_EQ(enabled, c.enabled) << c.name;
        EXPECT_THAT(captions, ElementsAre("&Edit...", "Move &Up", "Move &Down", c.turnCaption, "De&lete")) << c.name;
    }
}

TEST(ListEditing, TheMenusDeleteDeletesAndADismissedMenuChangesNothing) {
    Editing e{"a\r\nb\r\n"};
    e.launchList().selection = 0;
    // No choice has been set yet, so this menu closes without a command and both entries must
    // remain.
    e.form.contextMenu(tav::control::List1);
    EXPECT_THAT(e.launchList().items, ElementsAre("a", "b"));
    e.menuChooses(ListCommand::Delete);
    EXPECT_THAT(e.launchList().items, ElementsAre("b"));
    EXPECT_THAT(e.window.messages, IsEmpty());
}

}  // namespace
}  // namespace tav
