/*
 * Runs Form1 on a fake window, desktop and file system and checks what a user would see: list,
 * log, messages, files, launches, keystrokes and notifications. A test prepares files and
 * failures, calls load, which reads the list and with -auto also runs it, then clicks or closes
 * and compares. Time is a virtual clock shared by the fakes, so launches, waits and scheduled
 * events happen at exact moments. A click that runs the list returns only when the run is over, so
 * anything meant to happen during a run must be scheduled before it.
 */
#include "ui/form1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace tav {
namespace {

using test::FakeDesktop;
using test::FakeWindow;
using test::FormOnItsOwnClock;
using test::kBackup;
using test::kListFile;
using test::MemoryFileSystem;
using test::typeInputs;
using test::VirtualClock;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Op = MemoryFileSystem::Op;

// The form is built but not loaded, so each test can first arrange files, arguments and failures
// and then choose when start-up happens.
class Form1Test : public ::testing::Test, protected FormOnItsOwnClock {
protected:
    MemoryFileSystem& files = desktop.fileSystem;
};

TEST(Form1StartUp, MakesTheProgramFolderCurrentAndJoinsFileNamesWithOneSeparator) {
    struct Case {
        std::string folder;
        char separator;
        std::string listFile, settingsFile;
    };
    // A folder that already ends in the separator, such as "/" or "C:\", gets no second one, while
    // the others get one added. The separator comes from the desktop, not from the form of the
    // path.
    const std::vector<Case> cases{
        {"/opt/tavrolin", '/', "/opt/tavrolin/autostart.cfg", "/opt/tavrolin/Tavrolin.cfg"},
        {"/", '/', "/autostart.cfg", "/Tavrolin.cfg"},
        {"C:\\Tools", '\\', "C:\\Tools\\autostart.cfg", "C:\\Tools\\Tavrolin.cfg"},
        {"C:\\", '\\', "C:\\autostart.cfg", "C:\\Tavrolin.cfg"},
        {"\\\\server\\share", '\\', "\\\\server\\share\\autostart.cfg", "\\\\server\\share\\Tavrolin.cfg"},
    };
    for (const Case& c : cases) {
        VirtualClock time;
        FakeWindow frame{time};
        FakeDesktop services{time};
        services.folder = c.folder;
        services.separator = c.separator;
        // A new form on new fakes for each case, so the list file of the case before cannot hide a
        // wrong path.
        Form1 started{frame, services};
        frame.events = &started;

        started.load();

        EXPECT_EQ(services.currentFolder, c.folder);
        EXPECT_EQ(started.ListFile(), c.listFile);
        EXPECT_EQ(started.SettingsFile(), c.settingsFile);
        EXPECT_EQ(services.fileSystem.files.at(c.listFile), "\r\n") << "first start creates the list file";
        EXPECT_THAT(frame.messages, IsEmpty());
    }
}

TEST_F(Form1Test, AProgramFolderThatRefusesNewFilesLeavesAllThreeFilesToTheUsersFolder) {
    const std::string userFolder = desktop.userFolder;
    // The program folder accepts no new files, so the form has to turn to the user's folder for
    // the list, its backup and the settings.
    files.lockedFolders.insert("/opt/tavrolin");
    // Placed in the user's folder beforehand: finding left=150 again after the close shows that
    // the settings were read from there as well as written there.
    files.files[userFolder + "/Tavrolin.cfg"] = "left=150\r\ntop=300\r\n";

    form.load();
    window.list(tav::control::List1).items.push_back("a.exe");
    form.click(tav::control::Command4);
    // The second save is needed for the backup, which takes the content of the list file before
    // the save: "a.exe" alone.
    window.list(tav::control::List1).items.push_back("b.exe");
    form.click(tav::control::Command4);
    window.close();

    EXPECT_TRUE(files.folders.contains(userFolder));
    EXPECT_EQ(desktop.currentFolder, userFolder);
    EXPECT_EQ(form.ListFile(), userFolder + "/autostart.cfg");
    EXPECT_EQ(form.SettingsFile(), userFolder + "/Tavrolin.cfg");
    EXPECT_THAT(window.messages, ElementsAre("List saved!", "List saved!"));
    EXPECT_EQ(files.files.at(userFolder + "/autostart.cfg"), "a.exe\r\nb.exe\r\n");
    EXPECT_EQ(files.files.at(userFolder + "/autostart.bak"), "a.exe\r\n");
    EXPECT_THAT(files.files.at(userFolder + "/Tavrolin.cfg"), HasSubstr("left=150"));
    // No file may appear below the program folder, not even one that a failed attempt left behind.
    for (const auto& [path, bytes] : files.files) EXPECT_FALSE(path.starts_with("/opt/")) << path;
}

TEST_F(Form1Test, AUsersFolderThatCannotBeMadeIsShownOnceAndTheWindowStartsEmpty) {
    files.lockedFolders.insert("/opt/tavrolin");
    // Neither folder can be used now: the program folder is locked and the user's folder cannot be
    // made.
    files.fail(Op::CreateFolder, desktop.userFolder, "Permission denied");

    form.load();

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_THAT(window.messages[0], AllOf(HasSubstr(desktop.userFolder), HasSubstr("Permission denied")));
    EXPECT_THAT(window.list(tav::control::List1).items, IsEmpty());
    // Start-up does not try to create the list file after this failure, which would have produced
    // a second message.
    EXPECT_THAT(files.files, IsEmpty());
    EXPECT_FALSE(window.isClosed());

    // Its save still goes to the list file there.
    form.click(tav::control::Command4);
    // The failure set up above is for making the folder, so creating a file in it succeeds in the
    // fake.
    EXPECT_TRUE(files.files.contains(desktop.userFolder + "/autostart.cfg"));
}

TEST_F(Form1Test, StartUpLoadsTheListInOrderWithNothingSelected) {
    // Start-up trims the blanks around an entry and drops the empty line, but keeps the duplicate
    // and the order, because the list is also the order of launching.
    files.files[kListFile] = "b.exe,600|~\r\n  a.exe  \r\n\r\nb.exe,600|~\r\n";

    form.load();

    EXPECT_THAT(window.list(tav::control::List1).items, ElementsAre("b.exe,600|~", "a.exe", "b.exe,600|~"));
    EXPECT_EQ(window.list(tav::control::List1).selection, std::nullopt);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_FALSE(window.isClosed());
}

TEST_F(Form1Test, CurrentFolderFailureIsShownAndStartUpGoesOn) {
    // Making the folder current fails, yet the list still loads, because its path holds the folder
    // and does not depend on the current one.
    desktop.currentFolderResult = Status::failure("Permission denied");
    files.files[kListFile] = "a.exe\r\n";

    form.load();

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_THAT(window.messages[0], AllOf(HasSubstr("/opt/tavrolin"), HasSubstr("Permission denied")));
    EXPECT_THAT(window.list(tav::control::List1).items, ElementsAre("a.exe"));
}

TEST_F(Form1Test, UnreadableListFileAtStartUpIsShownInAMessageBoxAndTheListStaysEmpty) {
    files.files[kListFile] = "a.exe\r\n";
    files.fail(Op::Read, kListFile, "Permission denied");

    form.load();

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_THAT(window.messages[0], AllOf(HasSubstr(kListFile), HasSubstr("Permission denied")));
    EXPECT_THAT(window.list(tav::control::List1).items, IsEmpty());
    // An unreadable list file must not be replaced by a new, empty one, as a missing file would
    // be.
    EXPECT_EQ(files.files.at(kListFile), "a.exe\r\n");
    EXPECT_THAT(desktop.standardError, IsEmpty());
}

TEST_F(Form1Test, InAutomaticModeAListFileFailureGoesToStandardErrorInstead) {
    // The fixture has already built the form, so the arguments are read no earlier than load.
    desktop.arguments = "-auto";
    // No list file exists here, so start-up tries to create one and that step fails.
    files.fail(Op::Create, kListFile, "Read-only file system");

    form.load();

    EXPECT_THAT(window.messages, IsEmpty());
    ASSERT_EQ(desktop.standardError.size(), 1u);
    EXPECT_THAT(desktop.standardError[0], AllOf(HasSubstr(kListFile), HasSubstr("Read-only file system")));
}

// The automatic mode's outcome, which becomes its exit status, with every log line echoed.
TEST(Form1AutomaticMode, SucceedsOnlyWhenTheListWasReadAndEveryLaunchAndKeystrokeCommandWent) {
    struct Case {
        std::string name;
        std::optional<std::string> listFile;  // none: the file is missing and gets created
        // Changes the fakes before the form is built, for the failures and events of the case.
        std::function<void(FakeDesktop&, FakeWindow&)> setUp;
        bool succeeded;
        std::vector<std::string> echoed;
    };
    const auto none = [](FakeDesktop&, FakeWindow&) {};
    // One launch refused, one command not typed or a list that cannot be had makes the run a
    // failure, but a failed launch does not stop the rest: b still starts after a's error 2. In
    // "a,0|ENTR" the program starts and only the keystroke part fails, which is enough. An early
    // close fails the run too, even though the one launch it made went well.
    const std::vector<Case> cases{
        {"an empty list, created", std::nullopt, none, true, {}},
        {"launches and keys that went", "a\r\nb,0|TAB\r\n", none, true,
         {"Launching a with no commands... OK", "Launching b with commands [TAB]. OK"}},
        {"a refused launch", "a\r\nb\r\n", [](FakeDesktop& d, FakeWindow&) { d.shellResults["a"] = 2; }, false,
         {"Launching a with no commands... Error 2", "Launching b with no commands... OK"}},
        {"a command the notation refuses", "a,0|ENTR\r\n", none, false,
         {"Launching a with commands [ENTR]. OK", "Command ENTR not typed: unknown key name \"ENTR\""}},
        {"no key route", "a,0|TAB\r\n",
         [](FakeDesktop& d, FakeWindow&) { d.keyResult = Status::unavailable("there is no X display"); }, false,
         {"Launching a with commands [TAB]. OK", "Command TAB not typed: no key route: there is no X display"}},
        {"a list file that cannot be created", std::nullopt,
         [](FakeDesktop& d, FakeWindow&) { d.fileSystem.fail(Op::Create, kListFile, "Read-only file system"); }, false,
         {}},
        // The settings file says nothing about the run: its failure is told, and the run succeeds.
        {"a settings file that is a device", "a\r\n",
         [](FakeDesktop& d, FakeWindow&) { d.fileSystem.others["/opt/tavrolin/Tavrolin.cfg"] = NotAFile::Device; },
         true, {"Launching a with no commands... OK"}},
        {"a close request during the run", "a\r\nb\r\n",
         [](FakeDesktop&, FakeWindow& w) { w.schedule(std::chrono::milliseconds{500}, [&w] { w.close(); }); }, false,
         {"Launching a with no commands... OK"}},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        FakeWindow window{clock};
        FakeDesktop desktop{clock};
        desktop.arguments = "-auto";
        // For a case without a list the file stays absent, and load has to create it.
        if (c.listFile) desktop.fileSystem.files[kListFile] = *c.listFile;
        c.setUp(desktop, window);
        Form1 form{window, desktop};
        window.events = &form;
        std::vector<std::string> echoed;
        // Connected before load, because in automatic mode load goes through the whole list before
        // it returns.
        form.echoLogTo([&](const std::string& line) { echoed.push_back(line); });

        form.load();

        EXPECT_EQ(form.automaticModeSucceeded(), c.succeeded) << c.name;
        EXPECT_EQ(echoed, c.echoed) << c.name;
        // The echo and the window's log must hold the same lines in the same order.
        EXPECT_EQ(window.list(tav::control::List2).items, c.echoed) << c.name;
        // An automatic run closes its window itself, after success and failure alike.
        EXPECT_TRUE(window.closed) << c.name;
    }
}

// One automatic run of a data folder at a time: a second one launches nothing, writes nothing and
// succeeds; a lock that cannot be had at all does not keep the list from being launched.
TEST(Form1AutomaticMode, LeavesTheListToAnotherRunUnderWay) {
    struct Case {
        std::string name;
        std::function<void(MemoryFileSystem&)> setUp;
        std::vector<std::string> echoed;
        std::string standardError;
    };
    // The fake file system holds the folders in use by a run. With the folder already there, this
    // run steps back and still succeeds. When the lock itself fails, it warns on standard error
    // and launches anyway, since a missing list run would be worse than a possible double one.
    const std::vector<Case> cases{
        {"no other run", [](MemoryFileSystem&) {}, {"Launching a with no commands... OK"}, ""},
        {"another run under way", [](MemoryFileSystem& f) { f.runsUnderWay.insert("/opt/tavrolin"); }, {},
         "Another automatic run of the list in /opt/tavrolin is under way; this one launches nothing."},
        {"no lock to be had", [](MemoryFileSystem& f) { f.runLockFailure = "XDG_RUNTIME_DIR is not set"; },
         {"Launching a with no commands... OK"},
         "Cannot make sure that no other automatic run uses /opt/tavrolin: XDG_RUNTIME_DIR is not set. Launching "
         "all the same."},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        FakeWindow window{clock};
        FakeDesktop desktop{clock};
        desktop.arguments = "-auto";
        desktop.fileSystem.files[kListFile] = "a\r\n";
        c.setUp(desktop.fileSystem);
        // Taken before the form exists, so it holds another run's lock in the second case and
        // nothing in the others.
        const std::set<std::string> heldBefore = desktop.fileSystem.runsUnderWay;
        std::vector<std::string> echoed;
        {
            // Lives only in this block, so the lock is compared after the form is gone.
            Form1 form{window, desktop};
            window.events = &form;
            form.echoLogTo([&](const std::string& line) { echoed.push_back(line); });

            form.load();

            EXPECT_TRUE(form.automaticModeSucceeded()) << c.name;
            EXPECT_TRUE(window.closed) << c.name;
        }
        EXPECT_EQ(echoed, c.echoed) << c.name;
        EXPECT_EQ(desktop.standardError, c.standardError.empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.standardError})
            << c.name;
        // One echoed line means that this run did the launching. Only then is the settings file
        // written; the run that stepped back must leave the folder as it found it.
        EXPECT_EQ(desktop.fileSystem.files.contains("/opt/tavrolin/Tavrolin.cfg"), c.echoed.size() == 1) << c.name;
        // Released when the run ends, and another's never taken.
        EXPECT_EQ(desktop.fileSystem.runsUnderWay, heldBefore) << c.name;
    }
}

// A failed automatic run tells the user once, counting the entries by what failed first in them.
TEST(Form1AutomaticMode, NotifiesOnceAfterAFailedRunUnlessNotifyIsZero) {
    // One run with the title and text of each notification it must show, in order; an empty list
    // means none.
    struct Case {
        std::string name;
        std::string listFile;
        std::function<void(FakeDesktop&, FakeWindow&)> setUp;
        std::vector<std::pair<std::string, std::string>> notifications;
    };
    const auto none = [](FakeDesktop&, FakeWindow&) {};
    const std::string terminal = "To see the whole log, run tavrolin -auto in a terminal.";
    // Seven entries that mix plain launches, commands with and without a delay, an unknown key
    // name and one without an application. The failing launches are set by the cases, so the same
    // text serves for both titles.
    const std::string sevenEntries = "a\r\nb,0|ENTR\r\nc\r\nd,0|TAB\r\ne\r\nf|TAB\r\n|TAB\r\n";
    // Entries that did not start take precedence: c and d fail, so the title says 2 of 7 and the
    // text shows c's line, the first launch error, although b's unknown key came earlier. Commands
    // not typed are counted only when every entry started. A run under a service names its journal
    // command in place of the terminal hint, and a run that was closed from outside tells nothing.
    const std::vector<Case> cases{
        {"a run that went well", "a\r\nb,0|TAB\r\n", none, {}},
        {"entries that did not start, one with commands", sevenEntries,
         [](FakeDesktop& d, FakeWindow&) { d.shellResults = {{"c", 2}, {"d", 3}}; },
         {{"Tavrolin: 2 of 7 entries did not start", "Launching c with no commands... Error 2\n" + terminal}}},
        {"every entry started, commands not typed", sevenEntries, none,
         {{"Tavrolin: commands of 2 of 7 entries were not typed",
           "Command ENTR not typed: unknown key name \"ENTR\"\n" + terminal}}},
        {"the log kept by a service", "a\r\n",
         [](FakeDesktop& d, FakeWindow&) {
             d.shellResults = {{"a", 31}};
             d.journalCommand = "journalctl --user -u tavrolin.service";
         },
         {{"Tavrolin: 1 of 1 entry did not start",
           "Launching a with no commands... Error 31\nThe whole log: journalctl --user -u tavrolin.service"}}},
        {"a list that could not be read", "a\r\n",
         [](FakeDesktop& d, FakeWindow&) { d.fileSystem.fail(Op::Read, kListFile, "Permission denied"); },
         {{"Tavrolin: the launch list was not read",
           "Cannot read the launch list file " + kListFile + ": Permission denied.\n" + terminal}}},
        {"Notify=0", "a\r\n",
         [](FakeDesktop& d, FakeWindow&) {
             d.shellResults = {{"a", 2}};
             // The blanks around the key and the value must not keep the setting from being
             // recognised.
             d.fileSystem.files["/opt/tavrolin/Tavrolin.cfg"] = "Notify = 0 \r\n";
         },
         {}},
        {"Notify=1", "a\r\n",
         [](FakeDesktop& d, FakeWindow&) {
             d.shellResults = {{"a", 2}};
             d.fileSystem.files["/opt/tavrolin/Tavrolin.cfg"] = "notify=1\r\n";
         },
         {{"Tavrolin: 1 of 1 entry did not start", "Launching a with no commands... Error 2\n" + terminal}}},
        {"a run ended by a close request", "a\r\nb\r\n",
         [](FakeDesktop& d, FakeWindow& w) {
             d.shellResults = {{"a", 2}};
             // The launch of a has already failed by then, so without the close this run would
             // have notified.
             w.schedule(std::chrono::milliseconds{500}, [&w] { w.close(); });
         },
         {}},
        {"no notification service: the run still ends as it would", "a\r\n",
         [](FakeDesktop& d, FakeWindow&) {
             d.shellResults = {{"a", 2}};
             d.notifyResult = Status::failure("there is no session bus");
         },
         {{"Tavrolin: 1 of 1 entry did not start", "Launching a with no commands... Error 2\n" + terminal}}},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        FakeWindow window{clock};
        FakeDesktop desktop{clock};
        desktop.arguments = "-auto";
        desktop.fileSystem.files[kListFile] = c.listFile;
        c.setUp(desktop, window);
        Form1 form{window, desktop};
        window.events = &form;

        form.load();

        // The fake records the request even when it answers with a failure, so the last case still
        // expects one entry: there is a single attempt and no retry.
        EXPECT_EQ(desktop.notifications, c.notifications) << c.name;
        // A notification that could not be shown is no failure of the run, told nowhere.
        EXPECT_EQ(desktop.standardError.size(), c.name == "a list that could not be read" ? 1u : 0u) << c.name;
        // Read, kept as it was, never added.
        const auto settings = desktop.fileSystem.files.find("/opt/tavrolin/Tavrolin.cfg");
        // An assertion that ends the test, because the next line reads through the iterator.
        ASSERT_NE(settings, desktop.fileSystem.files.end()) << c.name;
        // Searches without the first letter to find both "Notify=" and "notify=". The first of
        // them was given as "Notify = 0 ", so the file is written back without the blanks before
        // the equals sign.
        EXPECT_EQ(settings->second.find("otify=") != std::string::npos, c.name.starts_with("Notify")) << c.name;
    }
}

// The window's log goes with a window that a run closed: its failures are told as -auto's are.
TEST(Form1WindowRun, NotifiesOnceWhenARunWithFailuresClosesTheWindow) {
    struct Case {
        std::string name;
        std::string listFile;
        std::map<std::string, std::int32_t> shellResults;
        // The state given to Check2: 1 closes the window after the run, 0 keeps it open.
        int exitAfterLaunch;
        std::string settings;
        std::vector<std::pair<std::string, std::string>> notifications;
    };
    const std::string keepOpen = "To keep the log window open after a run, uncheck \"Exit After Launch\".";
    // A notification needs both a failure and a closing window. With the window kept open the user
    // can read the log there, so the same failure is not announced.
    const std::vector<Case> cases{
        {"a failure, Exit After Launch", "a\r\nb\r\n", {{"a", 2}}, 1, "",
         {{"Tavrolin: 1 of 2 entries did not start", "Launching a with no commands... Error 2\n" + keepOpen}}},
        {"a failure, the window kept open", "a\r\nb\r\n", {{"a", 2}}, 0, "", {}},
        {"no failure", "a\r\nb\r\n", {}, 1, "", {}},
        {"Notify=0", "a\r\n", {{"a", 2}}, 1, "Notify=0\r\n", {}},
    };
    for (const Case& c : cases) {
        FormOnItsOwnClock run;
        run.desktop.fileSystem.files[kListFile] = c.listFile;
        if (!c.settings.empty()) run.desktop.fileSystem.files[test::kSettingsFile] = c.settings;
        run.desktop.shellResults = c.shellResults;
        run.form.load();
        // A failing Test before the run is no part of it.
        typeInputs(run.window, "a", "600", "");
        run.form.click(tav::control::Command6);
        run.window.check(tav::control::Check2).state = c.exitAfterLaunch;

        run.form.click(tav::control::Command1);

        EXPECT_EQ(run.window.closed, c.exitAfterLaunch == 1) << c.name;
        EXPECT_EQ(run.desktop.notifications, c.notifications) << c.name;
    }
}

TEST_F(Form1Test, TheWindowModeNeverCountsAsAnAutomaticSuccess) {
    form.load();
    // False here although nothing has failed, so the value tells something only after an -auto
    // run.
    EXPECT_FALSE(form.automaticModeSucceeded());
}

TEST_F(Form1Test, SaveLauncherListWritesTheListAndSaysSo) {
    files.files[kListFile] = "a.exe\r\n";
    form.load();
    // The trailing blanks must reach the file: a save writes the entries as they stand, while a
    // load trims them.
    window.list(tav::control::List1).items.push_back("b.exe  ");

    form.click(tav::control::Command4);

    EXPECT_THAT(window.messages, ElementsAre("List saved!"));
    EXPECT_EQ(files.files.at(kListFile), "a.exe\r\nb.exe  \r\n");
    // The backup holds the file as it was before this save, not the new list.
    EXPECT_EQ(files.files.at(kBackup), "a.exe\r\n");
}

TEST_F(Form1Test, FailedSaveShowsTheFailureAndKeepsTheList) {
    files.files[kListFile] = "a.exe\r\n";
    form.load();
    window.list(tav::control::List1).items.push_back("b.exe");
    // The new content takes its place by a replace step, so when that step fails the old file is
    // still whole.
    files.fail(Op::Replace, kListFile, "No space left on device");

    form.click(tav::control::Command4);

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_THAT(window.messages[0], AllOf(HasSubstr(kListFile), HasSubstr("No space left on device")));
    EXPECT_EQ(files.files.at(kListFile), "a.exe\r\n");
    // The unsaved entry stays in the window, so the user can save again once there is room.
    EXPECT_THAT(window.list(tav::control::List1).items, ElementsAre("a.exe", "b.exe"));
}

TEST_F(Form1Test, ClearLogWindowEmptiesOnlyTheLog) {
    files.files[kListFile] = "a.exe\r\n";
    form.load();
    window.list(tav::control::List2).items = {"Launching a.exe OK", "Launching b.exe Error 2"};
    const auto filesBefore = files.files;

    form.click(tav::control::Command3);
    // The second click finds the log already empty and must do nothing more.
    form.click(tav::control::Command3);

    EXPECT_THAT(window.list(tav::control::List2).items, IsEmpty());
    EXPECT_THAT(window.list(tav::control::List1).items, ElementsAre("a.exe"));
    // The files are compared as a whole with the copy taken before, so a file added by the click
    // would show as well.
    EXPECT_EQ(files.files, filesBefore);
    EXPECT_THAT(window.messages, IsEmpty());
}

// The two ways to delete an entry: the double-click and, for the keyboard, Delete.
struct DeleteGesture {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing. The control
    // name is passed along so that a gesture can also be made on the wrong list.
    void (*on)(Form1&, std::string_view);
};
const std::vector<DeleteGesture> kDeleteGestures{
    {"double-click", [](Form1& form, std::string_view name) { form.doubleClick(name); }},
    {"Delete", [](Form1& form, std::string_view name) { form.keyPress(name, ControlKey::Delete); }},
};

TEST_F(Form1Test, DoubleClickOrDeleteDeletesTheSelectedEntryInTheWindowOnly) {
    struct Case {
        std::string name;
        std::string_view control;
        std::optional<int> selection;
        std::vector<std::string> left;
    };
    // Selections count from 0, so 1 is "b.exe". In the last case that entry is selected in List1
    // but the gesture is made on List2, which must delete nothing in either list.
    const std::vector<Case> cases{
        {"middle entry", tav::control::List1, 1, {"a.exe", "c.exe"}},
        {"last entry", tav::control::List1, 2, {"a.exe", "b.exe"}},
        {"nothing selected", tav::control::List1, std::nullopt, {"a.exe", "b.exe", "c.exe"}},
        {"on the log", tav::control::List2, 1, {"a.exe", "b.exe", "c.exe"}},
    };
    files.files[kListFile] = "a.exe\r\nb.exe\r\nc.exe\r\n";
    form.load();
    for (const DeleteGesture& gesture : kDeleteGestures) {
        for (const Case& c : cases) {
            auto& list = window.list(tav::control::List1);
            // Both lists are filled again for every pass, because the case before may have removed
            // an entry.
            list.items = {"a.exe", "b.exe", "c.exe"};
            list.selection = c.selection;
            window.list(tav::control::List2).items = {"Launching a.exe OK", "Launching b.exe OK"};

            gesture.on(form, c.control);

            EXPECT_EQ(list.items, c.left) << gesture.name << ": " << c.name;
            EXPECT_EQ(window.list(tav::control::List2).items.size(), 2u) << gesture.name << ": " << c.name;
            // A deletion changes the window only; the file keeps its three entries until the list
            // is saved.
            EXPECT_EQ(files.files.at(kListFile), "a.exe\r\nb.exe\r\nc.exe\r\n") << gesture.name << ": " << c.name;
        }
    }
    EXPECT_THAT(window.messages, IsEmpty());
}

// The run goes on by position, so the entry after the deleted one is passed over, whichever way it went.
TEST_F(Form1Test, AnEntryDeletedDuringLaunchAllPassesOverTheOneAfterIt) {
    for (const DeleteGesture& gesture : kDeleteGestures) {
        FormOnItsOwnClock run;
        run.form.load();
        // Keeps the window open after the run, so that this test sees only the effect of the
        // deletion.
        run.window.check(tav::control::Check2).state = 0;
        run.window.list(tav::control::List1).items = {"a.exe", "b.exe", "c.exe"};
        // Scheduled before the click, because the click returns only when the run is over. At 500
        // ms a.exe, at position 0, has been launched. Its deletion moves b.exe to position 0 and
        // c.exe to 1, and the run goes on with position 1, so b.exe is never launched but stays in
        // the list.
        run.window.schedule(std::chrono::milliseconds{500}, [&] {
            run.window.list(tav::control::List1).selection = 0;
            gesture.on(run.form, tav::control::List1);
        });

        run.form.click(tav::control::Command1);

        std::vector<std::string> launched;
        for (const auto& call : run.desktop.opened) launched.push_back(call.file);
        EXPECT_THAT(launched, ElementsAre("a.exe", "c.exe")) << gesture.name;
        EXPECT_THAT(run.window.list(tav::control::List1).items, ElementsAre("b.exe", "c.exe")) << gesture.name;
    }
}

TEST_F(Form1Test, DeletingTheOnlyEntryThenSavingWritesAnEmptyFile) {
    files.files[kListFile] = "a.exe\r\n";
    form.load();
    window.list(tav::control::List1).selection = 0;

    form.doubleClick(tav::control::List1);
    form.click(tav::control::Command4);

    EXPECT_THAT(window.list(tav::control::List1).items, IsEmpty());
    // The selection must go with the last entry, since no valid position is left.
    EXPECT_EQ(window.list(tav::control::List1).selection, std::nullopt);
    // Saving an empty list gives a file of no bytes, unlike the first start, which writes one line
    // end.
    EXPECT_EQ(files.files.at(kListFile), "");
    EXPECT_EQ(files.files.at(kBackup), "a.exe\r\n");
}

TEST_F(Form1Test, CloseAsksNothingStoresThePositionAndLeavesTheListFileAsItWas) {
    files.files[kListFile] = "a.exe\r\nb.exe\r\n";
    form.load();
    // Leaves two unsaved changes, an added entry and below it a deleted one, so a close that saved
    // the list would show in the file.
    window.list(tav::control::List1).items.push_back("c.exe");
    window.list(tav::control::List1).selection = 0;
    form.doubleClick(tav::control::List1);

    window.close();

    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_EQ(files.files.at(kListFile), "a.exe\r\nb.exe\r\n");
    // A save would have made the backup, so its absence shows that the close did not even start
    // one.
    EXPECT_FALSE(files.files.contains(kBackup));
    EXPECT_TRUE(files.isFile(form.SettingsFile())) << "the close rewrites the settings file";
}

TEST_F(Form1Test, AddAppendsTheBuiltEntryButRefusesAnApplicationHoldingACommaOrABar) {
    struct Case {
        std::string app, delay, commands;
        std::vector<std::string> list;
        std::vector<std::string> messages;
    };
    // The blanks around the application are trimmed before the entry is built, giving
    // "/x/viewer,600|ENTER". A comma or bar in the path would be read back as the end of the path,
    // so such an entry is refused and the list stays empty. "/x/a|b,c" holds both characters but
    // gets a single message.
    const std::vector<Case> cases{
        {" /x/viewer ", "600", "ENTER", {"/x/viewer,600|ENTER"}, {}},
        {"/x/a,b", "600", "ENTER", {},
         {"The application to launch cannot hold the character \",\": a launch entry ends its path there."}},
        {"/x/a|b", "600", "", {},
         {"The application to launch cannot hold the character \"|\": a launch entry ends its path there."}},
        // Refused before the delay is looked at: one message only.
        {"/x/a|b,c", "abc", "ENTER", {},
         {"The application to launch cannot hold the character \"|\": a launch entry ends its path there."}},
    };
    form.load();
    for (const Case& c : cases) {
        window.list(tav::control::List1).items.clear();
        window.messages.clear();
        typeInputs(window, c.app, c.delay, c.commands);

        form.click(tav::control::Command7);

        EXPECT_EQ(window.list(tav::control::List1).items, c.list) << c.app;
        EXPECT_EQ(window.messages, c.messages) << c.app;
        // Adding an entry only stores it; nothing is launched by this button.
        EXPECT_TRUE(desktop.opened.empty()) << c.app;
    }
}

TEST_F(Form1Test, ACloseDuringAStartUpMessageLeavesTheUnreadSettingsAsTheyWere) {
    const std::string settings = "left=1500\r\ntop=1500\r\nother=keep me\r\n";
    files.files["/opt/tavrolin/Tavrolin.cfg"] = settings;
    // The list file is missing and cannot be created, which brings up the message the test needs
    // during start-up.
    files.fail(Op::Create, kListFile, "Is a directory");
    // Closes the window while load is still inside the message box, at a point where the settings
    // have not been read yet.
    window.onMessageBox = [&](const std::string&) { window.close(); };

    form.load();

    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.closeRequests, 1);
    // A close normally rewrites this file. Here the form does not know its content yet, so writing
    // would lose the stored place and the line "other=keep me".
    EXPECT_EQ(files.files.at("/opt/tavrolin/Tavrolin.cfg"), settings);
    EXPECT_EQ(window.where.left, 8220) << "the stored place is not applied to a closed window";
}

TEST_F(Form1Test, ASettingsPathThatIsNoFileIsNamedAtStartUpAndNeverWritten) {
    const std::string settings = "/opt/tavrolin/Tavrolin.cfg";
    files.files[kListFile] = "a.exe\r\n";
    // The path exists but is a device, so it can be neither read as settings nor replaced by a
    // file.
    files.others[settings] = NotAFile::Device;

    form.load();
    window.close();

    // Exactly one message in total: start-up names the problem, and the close after it does not
    // repeat it.
    EXPECT_THAT(window.messages, ElementsAre("Cannot use the settings file " + settings +
                                             ": it is a device, not a file. The window's place is not kept."));
    EXPECT_FALSE(files.files.contains(settings));
}

TEST(Form1Commands, TestLaunchesTheComposedEntryWithoutStoringIt) {
    struct Case {
        std::string app, delay, commands;
        std::vector<std::string> log;
        std::vector<std::string> messages;
    };
    // Blanks alone count as no application. The delay "abc" is not a number, so the program is
    // launched without its commands and no message appears; " 0 " is trimmed to a valid delay and
    // keeps them. In the last case the bar is refused although the delay is bad as well.
    const std::vector<Case> cases{
        {"   ", "600", "ENTER", {}, {"You must enter an application to launch!"}},
        {"", "600", "ENTER", {}, {"You must enter an application to launch!"}},
        {"C:\\Tools\\viewer.exe", "abc", "ENTER", {"Launching C:\\Tools\\viewer.exe with no commands... OK"}, {}},
        {" C:\\Tools\\viewer.exe ", " 0 ", " ENTER ", {"Launching C:\\Tools\\viewer.exe with commands [ENTER]. OK"}, {}},
        {"C:\\x\\a,b", "600", "ENTER", {},
         {"The application to launch cannot hold the character \",\": a launch entry ends its path there."}},
        {"C:\\x\\a|b", "abc", "", {},
         {"The application to launch cannot hold the character \"|\": a launch entry ends its path there."}},
    };
    for (const Case& c : cases) {
        FormOnItsOwnClock test;
        // An entry that is already in the list shows both that Test adds nothing to it and that
        // Test does not launch it.
        test.window.list(tav::control::List1).items = {"a"};
        typeInputs(test.window, c.app, c.delay, c.commands);
        test.form.click(tav::control::Command6);

        EXPECT_EQ(test.window.list(tav::control::List2).items, c.log) << c.app;
        EXPECT_EQ(test.window.messages, c.messages) << c.app;
        EXPECT_THAT(test.window.list(tav::control::List1).items, ElementsAre("a")) << c.app;
        // Test leaves the window open.
        EXPECT_FALSE(test.window.closed) << c.app;
    }
}

TEST_F(Form1Test, ATestDuringALaunchAllsWaitRunsToItsEndBeforeTheRunGoesOn) {
    using std::chrono::milliseconds;
    const VirtualClock::time_point start = clock.now;
    const auto msSinceStart = [&](VirtualClock::time_point moment) { return (moment - start) / milliseconds{1}; };
    // The entry waits 600 ms and then sends TAB and ENTER.
    window.list(tav::control::List1).items = {"a,600|TAB,ENTER"};
    typeInputs(window, "b", "100", "F1,F2");
    // At 650 ms the run is between a's two keys, so the Test starts inside the run's own wait and
    // has to finish before that wait can return.
    window.schedule(milliseconds{650}, [&] { form.click(tav::control::Command6); });
    form.click(tav::control::Command1);

    EXPECT_THAT(window.list(tav::control::List2).items,
                ElementsAre("Launching a with commands [TAB,ENTER]. OK", "Launching b with commands [F1,F2]. OK"));
    std::vector<long> keyTimes;
    for (const test::KeysSent& keys : desktop.keys) keyTimes.push_back(msSinceStart(keys.at));
    // TAB goes at 600. The Test launches b at 650, waits its 100 ms and sends F1 at 750 and F2 at
    // 850. Only after the Test's last pause, at 950, does the run send the ENTER that it would
    // otherwise have sent at 700.
    EXPECT_THAT(keyTimes, ElementsAre(600, 750, 850, 950));
    const KeyStroke enter{Key::Enter, {}};
    // The fourth send is a's own ENTER, which shows that the nested Test neither dropped nor
    // replaced the rest of a's commands.
    EXPECT_THAT(desktop.keys[3].strokes, ElementsAre(enter));
    EXPECT_EQ(msSinceStart(clock.now), 2050);
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// KeysGoTo in the settings file chooses where Test's keys go, and the file keeps the line; the
// program adds none of its own.
TEST(Form1KeysGoTo, TheSettingsFileChoosesWhereKeysGoAndKeepsTheLine) {
    struct Case {
        std::string settings;
        int firstKeyAt;  // ms after the click, with a launched program that never shows a window
        std::string kept;  // in the settings file written at the close
    };
    // The key is found whatever its case and the blanks around it; it is written back in its own
    // spelling without the blanks, so "keysgoto = Focused" becomes "keysgoto=Focused". With
    // "launched", or with no line at all, no key is sent in this setting, which makes "launched"
    // the default; -1 stands for that. The last case looks for "left=" only to show that the file
    // was written.
    for (const Case& c : std::vector<Case>{{"KeysGoTo=focused\r\n", 300, "KeysGoTo=focused\r\n"},
                                           {"keysgoto = Focused\r\n", 300, "keysgoto=Focused\r\n"},
                                           {"KeysGoTo=launched\r\n", -1, "KeysGoTo=launched\r\n"},
                                           {"", -1, "left="}}) {
        VirtualClock clock;
        FakeWindow window{clock};
        FakeDesktop desktop{clock};
        Form1 form{window, desktop};
        window.events = &form;
        desktop.fileSystem.files["/opt/tavrolin/Tavrolin.cfg"] = c.settings;
        // The launched program never gets a window to type into, which is what separates the two
        // settings: "focused" types all the same, "launched" does not.
        desktop.focus.state = FocusOnLaunch::NoWindowYet;
        form.load();
        typeInputs(window, "app", "300", "ENTER");
        const auto start = clock.now;
        form.click("Command6");
        if (c.firstKeyAt < 0) {
            EXPECT_THAT(desktop.keys, IsEmpty()) << c.settings;
        } else {
            ASSERT_EQ(desktop.keys.size(), 1u) << c.settings;
            // The click returns 100 ms after its key, the pause that follows a keystroke, so a
            // click that took 400 ms sent its key at 300.
            EXPECT_EQ(clock.elapsedSince(start) - std::chrono::milliseconds{100},
                      std::chrono::milliseconds{c.firstKeyAt}) << c.settings;
        }
        // The settings file is rewritten by the close, so the kept line can only be checked after
        // it.
        window.close();
        const std::string& written = desktop.fileSystem.files.at("/opt/tavrolin/Tavrolin.cfg");
        EXPECT_THAT(written, HasSubstr(c.kept)) << c.settings;
        if (c.settings.empty()) {
            EXPECT_THAT(written, Not(HasSubstr("KeysGoTo")));
        }
    }
}

}  // namespace
}  // namespace tav
