/*
 * Runs the launch list check on a fake desktop and pins its exit status and report byte for byte.
 * Each case puts a list on the fake file system, tells the fake which paths open and which
 * characters no key types, calls checkLaunchList and then looks at what the fake recorded. In
 * these cases status 0 goes with no problems, 1 with at least one faulty entry and 2 with a list
 * that cannot be read. A further test runs a launch and EntryCheck on the same entry and compares
 * their words, so a change of wording has to reach both.
 */
#include "launch/entry_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "launcher_on_doubles.h"

namespace tav {
namespace {

using test::FakeDesktop;
using ::testing::IsEmpty;
using Op = test::MemoryFileSystem::Op;
using namespace std::string_literals;

// The name alone creates nothing: a case that wants the list to exist has to put it into the
// fake's files, and one that does not gets a missing file.
const std::string kList = "/home/user/lists/autostart.cfg";
const std::string kRunFolder = "/opt/tavrolin";

// One list checked on the doubles: the exact report and status, and nothing opened, typed or written.
TEST(CheckLaunchList, ReportsEachEntryThatWillNotDoWhatItSaysInTheLogsWords) {
    struct Case {
        std::string name;
        std::string list;  // the list file's bytes
        // Runs once the list is in place and before the check, so a case can change what the fake
        // will answer.
        std::function<void(FakeDesktop&)> setUp;
        int exitStatus;
        // Compared as one string, so the order of the lines, the "; " between two problems of one
        // entry and the closing count are all fixed by it.
        std::string output;
    };
    const auto none = [](FakeDesktop&) {};
    // Blank lines are no entries: the clean list has six lines and five entries. A delay matters
    // only where there are commands, so "/bin/d|" and "/bin/e,abc" pass while "/bin/a|TAB" is
    // reported. An entry counts once however many problems it has: "/bin/e|," puts three on its
    // line, the missing delay and two empty key names, and adds one to the count.
    const std::vector<Case> cases{
        {"a clean list", "/bin/a\r\n\r\n  /bin/b,600|TAB,ENTER  \r\n/bin/c,0|\"x\",TAB 3\r\n/bin/d|\r\n/bin/e,abc\r\n", none, 0,
         "0 of 5 entries have problems\n"},
        {"an empty list", "\r\n", none, 0, "0 of 0 entries have problems\n"},
        {"paths that will not open, each code with its meaning",
         "/bin/a\r\n/gone/b\r\n/bin/c\r\n/bin/d\r\n/bin/e.xyz\r\n",
         [](FakeDesktop& d) {
             // /bin/a is not named here and keeps the fake's default answer, which lets it pass,
             // so four of the five entries are reported.
             d.checkResults = {{"/gone/b", 3}, {"/bin/c", 2}, {"/bin/d", 5}, {"/bin/e.xyz", 31}};
         },
         1,
         "Line 2: /gone/b will not open: Error 3 (the path is not found)\n"
         "Line 3: /bin/c will not open: Error 2 (the file is not found)\n"
         "Line 4: /bin/d will not open: Error 5 (access is denied)\n"
         "Line 5: /bin/e.xyz will not open: Error 31 (no application is registered to open it)\n"
         "4 of 5 entries have problems\n"},
        {"a delay missing or not a number while there are commands",
         "/bin/a|TAB\r\n/bin/b,abc|TAB,ENTER\r\n/bin/c,1e10|TAB\r\n/bin/d,abc|\r\n/bin/e|,\r\n", none, 1,
         "Line 1: Commands [TAB] not typed: no delay is given\n"
         "Line 2: Commands [TAB,ENTER] not typed: the delay \"abc\" is not a number\n"
         "Line 3: Commands [TAB] not typed: the delay \"1e10\" is not a number\n"
         "Line 5: Commands [,] not typed: no delay is given; Command  not typed: empty key name {}; "
         "Command  not typed: empty key name {}\n"
         "4 of 5 entries have problems\n"},
        {"empty command pieces, which the launch would not type", "/bin/a,0|,\r\n/bin/b,0|ENTR,,ESC\r\n/bin/c,0| ,TAB\r\n",
         none, 1,
         "Line 1: Command  not typed: empty key name {}; Command  not typed: empty key name {}\n"
         "Line 2: Command ENTR not typed: unknown key name \"ENTR\"; Command  not typed: empty key name {}\n"
         "Line 3: Command  not typed: empty key name {}\n"
         "3 of 3 entries have problems\n"},
        {"commands the notation refuses, each with its reason", "/bin/a,0|ENTR, TAB ,\"{TAB\",F55,{}\r\n", none, 1,
         "Line 1: Command ENTR not typed: unknown key name \"ENTR\"; "
         "Command \"{TAB\" not typed: unbalanced braces: a \"{\" is not closed; "
         "Command F55 not typed: unknown key name \"F55\"; Command {} not typed: unbalanced braces: a \"}\" without its \"{\"\n"
         "1 of 1 entries has problems\n"},
        {"a character the key route cannot type", "/bin/a,0|\"ab\",\"x\xc3\xbc\"\r\n/bin/b,0|\"\xc3\xbc\"\r\n",
         [](FakeDesktop& d) { d.untypable = {"\xc3\xbc"}; }, 1,
         "Line 1: Command \"x\xc3\xbc\" not typed: no key types \"\xc3\xbc\"\n"
         "Line 2: Command \"\xc3\xbc\" not typed: no key types \"\xc3\xbc\"\n"
         "2 of 2 entries have problems\n"},
        {"a character the key route cannot type in the first batch of a long command, or in the last",
         "/bin/a,0|\"\xc3\xbc{a 1024}\"\r\n/bin/b,0|\"{a 1024}\xc3\xbc\"\r\n",
         [](FakeDesktop& d) { d.untypable = {"\xc3\xbc"}; }, 1,
         "Line 1: Command \"\xc3\xbc{a 1024}\" not typed: no key types \"\xc3\xbc\"\n"
         "Line 2: Command \"{a 1024}\xc3\xbc\" not typed: no key types \"\xc3\xbc\"\n"
         "2 of 2 entries have problems\n"},
        {"a path holding a NUL byte, which the system would cut there",
         "/bin/true\0/nonexistent\r\n/opt/a,b\0x\r\n"s,
         [](FakeDesktop& d) { d.checkResults = {{"/opt/a", 2}, {"/opt/a,b\0x"s, 42}}; }, 1,
         "Line 1: /bin/true\0/nonexistent will not open: Error 2 (the path holds a NUL byte, which no file "
         "name can hold)\n"
         "Line 2: /opt/a will not open: Error 2 (the file is not found)\n"
         "2 of 2 entries have problems\n"s},
        {"no key route: said once, and no entry counts for it", "/bin/a,0|TAB\r\n/bin/b,0|ENTR,ENTER\r\n",
         [](FakeDesktop& d) { d.keyResult = Status::unavailable("there is no X display (DISPLAY is not set)"); }, 1,
         "Line 2: Command ENTR not typed: unknown key name \"ENTR\"\n"
         "Keystroke commands were not checked against the keyboard: there is no X display (DISPLAY is not set)\n"
         "1 of 2 entries has problems\n"},
        {"a path that held a \",\" or a \"|\", which an entry cannot hold",
         "/home/u/My,Files/viewer,600|ENTER\r\n/opt/a|b/prog\r\n/opt/c,d,e/prog\r\n",
         [](FakeDesktop& d) {
             // The answer for paths that checkResults does not name: /opt/a and /opt/c get 3,
             // while /home/u/My gets its own 2.
             d.checkOthers = 3;
             // The cut path is refused but the longer text would open (42), and this pair of
             // answers brings the hint about the "," or "|". In
             // "/home/u/My,Files/viewer,600|ENTER" the longer path ends before ",600", so a delay
             // and commands behind it do not hide the mistake.
             d.checkResults = {{"/home/u/My", 2}, {"/home/u/My,Files/viewer", 42}, {"/opt/a|b/prog", 42},
                               {"/opt/c,d,e/prog", 42}};
         },
         1,
         "Line 1: the path /home/u/My,Files/viewer holds \",\", which an entry cannot hold: /home/u/My is opened "
         "instead (Error 2)\n"
         "Line 2: the path /opt/a|b/prog holds \"|\", which an entry cannot hold: /opt/a is opened instead (Error 3)\n"
         "Line 3: the path /opt/c,d,e/prog holds \",\", which an entry cannot hold: /opt/c is opened instead (Error 3)\n"
         "3 of 3 entries have problems\n"},
        {"no path, or more than one \"|\"", "|ENTER\r\n,600|ENTER\r\n/bin/a,600|ENTER|TAB\r\n",
         [](FakeDesktop& d) { d.checkOthers = 2; d.checkResults = {{"/bin/a", 42}}; }, 1,
         "Line 1: no path, so nothing is launched\n"
         "Line 2:  will not open: Error 2 (the file is not found)\n"
         "Line 3: the commands are not typed: an entry with more than one \"|\" is launched with no commands\n"
         "3 of 3 entries have problems\n"},
        {"turned-off entries are left out, also from the count", "#/gone\r\n/bin/a\r\n# /gone,0|ENTR\r\n",
         [](FakeDesktop& d) { d.checkResults = {{"/bin/a", 42}}; }, 0, "0 of 1 entries have problems\n"},
        {"line numbers count every line, lone CR and LF ends included", "\r\n/bin/a\n\r/gone\r\r\n/gone\r\n",
         [](FakeDesktop& d) { d.checkResults = {{"/gone", 3}}; }, 1,
         "Line 4: /gone will not open: Error 3 (the path is not found)\n"
         "Line 6: /gone will not open: Error 3 (the path is not found)\n"
         "2 of 3 entries have problems\n"},
    };
    for (const Case& c : cases) {
        test::VirtualClock clock;
        // A new clock and fake for each case keep the opens, keys and folder recorded in one case
        // out of the next.
        FakeDesktop desktop{clock};
        desktop.fileSystem.files[kList] = c.list;
        c.setUp(desktop);
        // Copied after setUp, so only a change made by the check itself can fail the comparison at
        // the end of the loop.
        const auto filesBefore = desktop.fileSystem.files;

        const ListCheck check = checkLaunchList(desktop, kList, kRunFolder);

        EXPECT_EQ(check.exitStatus, c.exitStatus) << c.name;
        EXPECT_EQ(check.output, c.output) << c.name;
        // Faults of entries belong to the output; errors is for a list that cannot be read.
        EXPECT_THAT(check.errors, IsEmpty()) << c.name;
        // Holds for the list without entries too, so the change of folder does not depend on there
        // being a path to check.
        EXPECT_EQ(desktop.currentFolder, kRunFolder) << c.name;
        EXPECT_THAT(desktop.opened, IsEmpty()) << c.name;
        EXPECT_THAT(desktop.keys, IsEmpty()) << c.name;
        EXPECT_EQ(desktop.fileSystem.files, filesBefore) << c.name;
    }
}

TEST(CheckLaunchList, AListThatCannotBeReadIsStatusTwoWithTheFileAndTheReason) {
    struct Case {
        std::string name;
        std::function<void(FakeDesktop&)> setUp;
        // The file system's reason is placed between the file's name and a full stop, so the
        // reason itself comes without one.
        std::string errors;
    };
    // None of these cases puts the list into the fake's files, so finding the files empty
    // afterwards shows that the check creates no list where one is missing.
    const std::vector<Case> cases{
        {"missing, and not created", [](FakeDesktop&) {},
         "Cannot read the launch list file " + kList + ": No such file or directory.\n"},
        {"unreadable", [](FakeDesktop& d) { d.fileSystem.fail(Op::Read, kList, "Permission denied"); },
         "Cannot read the launch list file " + kList + ": Permission denied.\n"},
        {"a FIFO, never read", [](FakeDesktop& d) { d.fileSystem.others[kList] = NotAFile::Pipe; },
         "Cannot read the launch list file " + kList + ": " + notAFileReason(NotAFile::Pipe) + ".\n"},
    };
    for (const Case& c : cases) {
        test::VirtualClock clock;
        FakeDesktop desktop{clock};
        c.setUp(desktop);

        const ListCheck check = checkLaunchList(desktop, kList, kRunFolder);

        EXPECT_EQ(check.exitStatus, 2) << c.name;
        EXPECT_THAT(check.output, IsEmpty()) << c.name;
        EXPECT_EQ(check.errors, c.errors) << c.name;
        EXPECT_THAT(desktop.fileSystem.files, IsEmpty()) << c.name;
        // The check ends before it asks about a single path.
        EXPECT_THAT(desktop.checked, IsEmpty()) << c.name;
    }
}

// The check and the launch ask one check of a command: what the check reports of a command is the
// launch's own log line for it.
TEST(CheckLaunchList, SaysOfEachCommandWhatTheLaunchWouldLog) {
    // Each command part here is either typed whole or refused whole, and the last comparison in
    // the loop relies on it: a mixed one such as "TAB,ENTR" would send keys and log a line as
    // well. The "," stands for two empty pieces, the "  " for one.
    const std::vector<std::string> commands{
        "\"\xc3\xbc{a 1024}\"", "\"{a 1024}\xc3\xbc\"", "\"\x01\"", "ENTR", "{}", ",", "  ", "\"{TAB\"", "TAB", "\"x\"",
    };
    for (const std::string& command : commands) {
        // The delay 0 is a number, so the commands are reached; without a delay the whole command
        // part would be refused in one line and no command looked at by itself.
        const std::string entry = "/bin/a,0|" + command;
        test::LauncherOnDoubles launch;
        launch.desktop.untypable = {"\xc3\xbc", "\x01"};
        launch.launcher.LaunchEntry(entry);
        // Leaves out the first line, "Launching ... OK", which has no counterpart in the check.
        // For TAB nothing remains, and problemsOf must then return an empty list.
        std::vector<std::string> logged{launch.log().begin() + 1, launch.log().end()};

        test::VirtualClock clock;
        FakeDesktop desktop{clock};
        // Both sides need the same untypable characters, or they would differ because of the
        // doubles and not because of the code.
        desktop.untypable = launch.desktop.untypable;
        EntryCheck check{desktop.shell(), desktop.keyboard(), desktop.locale()};
        EXPECT_EQ(check.problemsOf(entry), logged) << command;
        EXPECT_EQ(launch.desktop.keys.empty(), !logged.empty()) << command;
    }
}

// A long repeat count is asked for batch by batch, never made whole, and a refusal stops the asking.
TEST(CheckLaunchList, AsksTheKeyRouteAsTheStrokesWouldBeSent) {
    test::VirtualClock clock;
    FakeDesktop desktop{clock};
    // A few bytes that stand for 10000 strokes: a check that built them all before asking would go
    // over kKeyBatch in the loop below.
    desktop.fileSystem.files[kList] = "/bin/a,0|TAB 10000\r\n";

    // With an empty run folder the check stays where it is, which the last line of the test
    // confirms.
    EXPECT_EQ(checkLaunchList(desktop, kList, {}).exitStatus, 0);
    // An ASSERT, because front() on an empty vector is undefined and the test must not go on to
    // it.
    ASSERT_FALSE(desktop.checkedForTyping.empty());
    EXPECT_EQ(desktop.checkedForTyping.front(), 0u);  // the route itself first
    for (std::size_t i = 1; i < desktop.checkedForTyping.size(); ++i) EXPECT_LE(desktop.checkedForTyping[i], kKeyBatch);
    EXPECT_TRUE(desktop.currentFolder.empty());
}

}  // namespace
}  // namespace tav
