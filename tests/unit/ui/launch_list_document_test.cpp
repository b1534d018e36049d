// The launch list kept like a document: the question at the user's close, the file followed on
// disk, the question before a save over a file that changed since it was read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace tav {
namespace {

using test::FormOnItsOwnClock;
using test::kBackup;
using test::kListFile;
using test::kSettingsFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Both questions are compared word for word with what the window recorded, so rewording one in the
// form means changing it here too.
const std::string kSaveQuestion = "Save the changes to the launch list?";
const std::string kReplaceQuestion = "autostart.cfg was changed by another program. Replace it with this list?";

// How the window came to close.
enum class CloseBy { User, Run, Program };

// User and Program act on the window directly, while Run goes through the form: Check2 has to be
// set before Command1 is clicked, so that the close comes out of the run itself.
void closeBy(FormOnItsOwnClock& f, CloseBy how) {
    switch (how) {
    case CloseBy::User: f.window.userCloses(); break;
    case CloseBy::Run:
        f.window.check(tav::control::Check2).state = 1;
        f.form.click(tav::control::Command1);
        break;
    case CloseBy::Program: f.window.close(); break;  // SIGTERM, the session's end
    }
}

// Each case gets a fixture of its own, loads the entries a and b, changes the list, closes the
// window one way and then compares the questions, the list file and the settings.
TEST(LaunchListDocument, TheUsersCloseAsksOnlyWithUnsavedChangesAndClosesAfterEitherAnswer) {
    struct Case {
        std::string name;
        std::function<void(FormOnItsOwnClock&)> change;
        CloseBy how;
        std::string settings;
        std::optional<bool> answer;  // none: nothing is asked
        std::string fileAfter;
    };
    // The double click works on the selected entry, so the selection has to be set first. Index 0
    // takes out "a" and leaves "b".
    const auto deleteFirst = [](FormOnItsOwnClock& f) {
        f.launchList().selection = 0;
        f.form.doubleClick(tav::control::List1);
    };
    const auto none = [](FormOnItsOwnClock&) {};
    // Takes out "b" at index 1 and adds it again from the input fields, which gives a, b as
    // loaded. A form that merely raised a flag at every edit would ask here and fail the case.
    const auto deleteAndAddBack = [](FormOnItsOwnClock& f) {
        f.launchList().selection = 1;
        f.form.doubleClick(tav::control::List1);
        test::typeInputs(f.window, "b", "600", "");
        f.form.click(tav::control::Command7);
    };
    // The save in the middle makes a, b, c the new state to compare with. Only "d" is unsaved at
    // the close, and Yes has to write all four entries.
    const auto savedThenChanged = [](FormOnItsOwnClock& f) {
        f.launchList().items.push_back("c");
        f.form.click(tav::control::Command4);
        f.launchList().items.push_back("d");
    };
    const std::vector<Case> cases{
        {"a deletion, Yes", deleteFirst, CloseBy::User, "", true, "b\r\n"},
        {"a deletion, No", deleteFirst, CloseBy::User, "", false, "a\r\nb\r\n"},
        {"no change", none, CloseBy::User, "", std::nullopt, "a\r\nb\r\n"},
        {"a change undone by hand", deleteAndAddBack, CloseBy::User, "", std::nullopt, "a\r\nb\r\n"},
        {"changes after a save, Yes", savedThenChanged, CloseBy::User, "", true, "a\r\nb\r\nc\r\nd\r\n"},
        {"AskToSave=0", deleteFirst, CloseBy::User, "AskToSave=0\r\n", std::nullopt, "a\r\nb\r\n"},
        {"AskToSave=1", deleteFirst, CloseBy::User, "AskToSave=1\r\n", false, "a\r\nb\r\n"},
        {"the run's own close", deleteFirst, CloseBy::Run, "", std::nullopt, "a\r\nb\r\n"},
        {"SIGTERM or the session's end", deleteFirst, CloseBy::Program, "", std::nullopt, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        FormOnItsOwnClock f;
        // The files have to be in place before load(), which reads them.
        f.desktop.fileSystem.files[kListFile] = "a\r\nb\r\n";
        if (!c.settings.empty()) f.desktop.fileSystem.files[kSettingsFile] = c.settings;
        f.form.load();
        c.change(f);
        // The save inside savedThenChanged leaves its own message. Clearing here makes the later
        // check cover the close alone.
        f.window.messages.clear();
        // Where no question is expected the answer falls back to No, so an unwanted question shows
        // up in the list of questions and not as a changed file.
        f.window.answer = [&c](const std::string&) { return c.answer.value_or(false); };

        closeBy(f, c.how);

        EXPECT_TRUE(f.window.closed) << c.name;
        // One request in all: after the question is answered the form must not ask the window to
        // close a second time.
        EXPECT_EQ(f.window.closeRequests, 1) << c.name;
        EXPECT_EQ(f.window.questions, c.answer ? std::vector<std::string>{kSaveQuestion} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(f.desktop.fileSystem.files.at(kListFile), c.fileAfter) << c.name;
        // Yes saves with its backup and says nothing on success; the position is stored either way.
        EXPECT_THAT(f.window.messages, IsEmpty()) << c.name;
        EXPECT_TRUE(f.desktop.fileSystem.files.contains(kSettingsFile)) << c.name;
        const std::string settings = f.desktop.fileSystem.files.at(kSettingsFile);
        // AskToSave must be in the stored settings exactly when the case put it there: storing the
        // position keeps the user's line but does not add one.
        EXPECT_EQ(settings.find("AskToSave") != std::string::npos, !c.settings.empty()) << c.name << ": never written";
    }
}

TEST(LaunchListDocument, YesThatCannotSaveSaysWhyAndTheCloseStillGoesAhead) {
    FormOnItsOwnClock f;
    f.desktop.fileSystem.files[kListFile] = "a\r\n";
    f.form.load();
    f.launchList().items.push_back("b");
    // Set after load() so that only the save meets the failure. It hits the step that replaces the
    // list file, which is why the old content "a" is still whole at the end.
    f.desktop.fileSystem.fail(test::MemoryFileSystem::Op::Replace, kListFile, "No space left on device");
    f.window.answer = [](const std::string&) { return true; };

    f.window.userCloses();

    EXPECT_TRUE(f.window.closed);
    // Exactly one message is allowed, so a report of success next to the error would fail as well.
    EXPECT_THAT(f.window.messages, ElementsAre("Cannot save the launch list file " + kListFile + ": No space left on device."));
    EXPECT_EQ(f.desktop.fileSystem.files.at(kListFile), "a\r\n");
}

// A close asked for while the question is open (the window manager's again) ends it all at once.
TEST(LaunchListDocument, ACloseDuringTheQuestionEndsTheProgramWithoutSaving) {
    FormOnItsOwnClock f;
    f.desktop.fileSystem.files[kListFile] = "a\r\n";
    f.form.load();
    f.launchList().items.push_back("b");
    // The close arrives while the form is still waiting for its answer. When false comes back the
    // window is already closed, and the form must neither save nor request another close.
    f.window.answer = [&f](const std::string&) {
        f.window.close();
        return false;
    };

    f.window.userCloses();

    EXPECT_EQ(f.window.closeRequests, 1);
    EXPECT_EQ(f.desktop.fileSystem.files.at(kListFile), "a\r\n");
}

TEST(LaunchListDocument, AFileChangedOnDiskIsFollowedOnlyWithoutUnsavedChanges) {
    struct Case {
        std::string name;
        std::string changedTo;
        std::optional<int> selected;
        bool withChanges;
        std::vector<std::string> listAfter;
        std::optional<int> selectedAfter;
    };
    // The selection follows the entry, not its index. With "b" selected at 1, a new "x" in front
    // moves it to 2; when "b" is gone nothing is selected, although "c" now stands at 1.
    const std::vector<Case> cases{
        {"an entry added before the selected one", "x\r\na\r\nb\r\nc\r\n", 1, false, {"x", "a", "b", "c"}, 2},
        {"the selected entry kept at its place", "a\r\nb\r\nz\r\n", 1, false, {"a", "b", "z"}, 1},
        {"the selected entry gone", "a\r\nc\r\n", 1, false, {"a", "c"}, std::nullopt},
        {"nothing selected", "c\r\n", std::nullopt, false, {"c"}, std::nullopt},
        {"changes of its own: kept", "x\r\n", std::nullopt, true, {"a", "b", "c", "mine"}, std::nullopt},
    };
    for (const Case& c : cases) {
        FormOnItsOwnClock f;
        f.desktop.fileSystem.files[kListFile] = "a\r\nb\r\nc\r\n";
        f.form.load();
        EXPECT_EQ(f.window.watched, kListFile) << c.name;
        // The extra entry makes the list differ from what was loaded before the file changes, and
        // that difference is what keeps the form from following the file.
        if (c.withChanges) f.launchList().items.push_back("mine");
        f.launchList().selection = c.selected;
        f.desktop.fileSystem.files[kListFile] = c.changedTo;

        // Writing to the file map tells the form nothing, so the event is sent by hand.
        f.form.watchedFileChanged();

        EXPECT_EQ(f.launchList().items, c.listAfter) << c.name;
        EXPECT_EQ(f.launchList().selection, c.selectedAfter) << c.name;
        EXPECT_THAT(f.window.questions, IsEmpty()) << c.name;
        EXPECT_THAT(f.window.messages, IsEmpty()) << c.name;
    }
}

// Two windows on one list: A added an entry and saved while B was open.
TEST(LaunchListDocument, SaveOverAFileChangedSinceItWasReadAsksOnlyWhenTheWindowHasChangesOfItsOwn) {
    struct Case {
        std::string name;
        bool bDeletes;
        bool watchTold;
        std::optional<bool> answer;  // none: nothing asked
        std::string fileAfter;
        std::vector<std::string> messages;
    };
    // In the second case the window still shows a, b when Save is clicked. The save has to notice
    // "new" in the file and keep it, since writing the old list would drop the other window's
    // entry without a question.
    const std::vector<Case> cases{
        {"no edits, the change followed", false, true, std::nullopt, "a\r\nb\r\nnew\r\n", {"List saved!"}},
        {"no edits, the change not yet heard of", false, false, std::nullopt, "a\r\nb\r\nnew\r\n", {"List saved!"}},
        {"edits, Yes", true, true, true, "b\r\n", {"List saved!"}},
        {"edits, No", true, true, false, "a\r\nb\r\nnew\r\n", {}},
    };
    for (const Case& c : cases) {
        FormOnItsOwnClock b;
        b.desktop.fileSystem.files[kListFile] = "a\r\nb\r\n";
        b.form.load();
        // The deletion comes before the other window's save, so the form already has changes of
        // its own when it hears of the new file.
        if (c.bDeletes) {
            b.launchList().selection = 0;
            b.form.doubleClick(tav::control::List1);
        }
        b.desktop.fileSystem.files[kListFile] = "a\r\nb\r\nnew\r\n";  // A's save
        // With unsaved changes this event leaves the list alone. Hearing of the change must not
        // count as having read it, or the save below would replace the file without asking.
        if (c.watchTold) b.form.watchedFileChanged();
        b.window.answer = [&c](const std::string&) { return c.answer.value_or(false); };

        b.form.click(tav::control::Command4);

        EXPECT_EQ(b.window.questions, c.answer ? std::vector<std::string>{kReplaceQuestion} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(b.desktop.fileSystem.files.at(kListFile), c.fileAfter) << c.name;
        EXPECT_EQ(b.window.messages, c.messages) << c.name;
        // After a save the backup holds the file as it stood just before, with "new" in it. With
        // Yes the list file becomes "b" alone, and the backup is where the replaced entries
        // remain.
        if (!c.messages.empty()) {
            EXPECT_EQ(b.desktop.fileSystem.files.at(kBackup), "a\r\nb\r\nnew\r\n") << c.name;
        }
    }
}

// The window's own save changes the file: it is no change from outside, nor is a second look.
TEST(LaunchListDocument, ItsOwnSaveIsNoChangeOnDisk) {
    FormOnItsOwnClock f;
    f.desktop.fileSystem.files[kListFile] = "a\r\n";
    f.form.load();
    // The trailing blanks have to survive both the save and the comparison after it. If one side
    // dropped them, the window would take its own file for a changed one.
    f.launchList().items.push_back("b  ");
    f.form.click(tav::control::Command4);
    f.form.watchedFileChanged();
    // A second save without a question shows that the first one also renewed the state the file is
    // compared with.
    f.launchList().items.push_back("c");
    f.form.click(tav::control::Command4);

    EXPECT_THAT(f.window.questions, IsEmpty());
    EXPECT_THAT(f.launchList().items, ElementsAre("a", "b  ", "c"));
    EXPECT_EQ(f.desktop.fileSystem.files.at(kListFile), "a\r\nb  \r\nc\r\n");
}

// A file change while the entry dialog is open waits for it, so OK puts the entry where it was.
TEST(LaunchListDocument, AChangeOnDiskDuringTheEntryDialogIsFollowedAfterIt) {
    FormOnItsOwnClock f;
    f.desktop.fileSystem.files[kListFile] = "a\r\nb\r\n";
    f.form.load();
    f.launchList().selection = 1;
    // Runs while the dialog is open on "b" at index 1. Following the file at once would give x, a,
    // b, and OK would then put "c" over "a" at index 1, so the list must still read a, b here.
    f.window.entryDialog = [&f](EntryDialog& dialog) {
        f.desktop.fileSystem.files[kListFile] = "x\r\na\r\nb\r\n";
        f.form.watchedFileChanged();
        EXPECT_THAT(f.launchList().items, ElementsAre("a", "b"));
        dialog.fields.app = "c";
        return true;
    };

    f.form.keyPress(tav::control::List1, ControlKey::F2);

    // The edit is a change of its own: the file is not followed over it.
    EXPECT_THAT(f.launchList().items, ElementsAre("a", "c"));
}

}  // namespace
}  // namespace tav
