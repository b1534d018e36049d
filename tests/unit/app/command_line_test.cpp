/*
 * Checks how an argument text becomes a program mode, which list a check is to read, and what each
 * answering mode prints. The first two tests run tables of texts; the others share a fixture whose
 * desktop keeps files and the login setting in memory. Across them, status 0 means done, 1 a login
 * change that failed or a list with problems, and 2 an unknown option or an unreadable list.
 */
#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "platform/portable/text.h"

namespace tav {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The whole text decides, not its first word: "-auto" alone is the automatic mode, while "-auto
// -reverse" belongs to the window. Case matters only for the two-dash options, so "-AUTO" is
// accepted and "--HELP" is unknown. Of the switches here, --check alone may be followed by more
// text, and a blank must part the two, which is why "--checked" is refused.
TEST(ProgramMode, OnlyAnArgumentTextOfOneSwitchAloneIsThatSwitch) {
    struct Case {
        std::string arguments;
        ProgramMode mode;
    };
    const std::vector<Case> cases{
        {"", ProgramMode::Window},
        {"-auto", ProgramMode::Automatic},
        {"-AUTO", ProgramMode::Automatic},
        {"-auto -reverse", ProgramMode::Window},
        {"-style Fusion -auto", ProgramMode::Window},
        {"--help", ProgramMode::Help},
        {"-h", ProgramMode::Help},
        {"--HELP", ProgramMode::UnknownOption},
        {"--help -auto", ProgramMode::UnknownOption},
        {"--version", ProgramMode::Version},
        {"-version", ProgramMode::Window},
        {"--start-at-login", ProgramMode::StartAtLogin},
        {"--no-start-at-login", ProgramMode::NoStartAtLogin},
        {"--start-at-login -auto", ProgramMode::UnknownOption},
        // A text beginning with "--" that is no option is a mistake for one; anything else the window's.
        {"--auto", ProgramMode::UnknownOption},
        {"--hel", ProgramMode::UnknownOption},
        {"--", ProgramMode::UnknownOption},
        {" --versio ", ProgramMode::UnknownOption},
        {"-", ProgramMode::Window},
        {"-x --auto", ProgramMode::Window},
        {"auto", ProgramMode::Window},
        // Blanks around the whole line are not the user's: cmd leaves one before "> run.log".
        {"-auto ", ProgramMode::Automatic},
        {" \t-Auto\t ", ProgramMode::Automatic},
        {"--version ", ProgramMode::Version},
        {"\t--help", ProgramMode::Help},
        {"-auto x", ProgramMode::Window},
        {"-auto\tx", ProgramMode::Window},
        {"- auto", ProgramMode::Window},
        {"--check", ProgramMode::Check},
        {"--check lists/a.cfg", ProgramMode::Check},
        {" --check\t", ProgramMode::Check},
        {"--checked", ProgramMode::UnknownOption},
        {"--CHECK", ProgramMode::UnknownOption},
    };
    const test::FixedLocale locale;
    // EXPECT lets the remaining rows run after a mismatch, and the printed arguments tell which
    // row it was.
    for (const Case& c : cases) EXPECT_EQ(programModeOf(c.arguments, locale), c.mode) << c.arguments;
}

// nullopt means the text is no --check at all, as in "--checka.cfg", where no blank follows the
// switch. What follows the blank is one path, inner blanks included, so My Lists/a b.cfg needs no
// quotes. A surrounding pair of quotes is taken off, but a lone quote mark stays as the name.
TEST(ListToCheck, IsTheFileNamedAfterTheSwitchOrTheDataFoldersList) {
    struct Case {
        std::string arguments;
        std::optional<std::string> list;
    };
    const std::vector<Case> cases{
        {"--check", ""},
        {"  --check  ", ""},
        {"--check a.cfg", "a.cfg"},
        {"--check My Lists/a b.cfg", "My Lists/a b.cfg"},
        {"--check \"C:\\My Lists\\a.cfg\"", "C:\\My Lists\\a.cfg"},
        {"--check \"", "\""},
        {"--checka.cfg", std::nullopt},
        {"-auto", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(listToCheck(c.arguments), c.list) << c.arguments;
}

class AnswerTest : public ::testing::Test {
protected:
    // Declared before the desktop, which keeps a reference to it. GoogleTest builds a new fixture
    // for each test, so recorded calls do not carry over.
    test::VirtualClock clock;
    test::FakeDesktop desktop{clock};
};

// The answer is empty for these two modes, so a caller must test it before reading a status or
// text from it.
TEST_F(AnswerTest, TheWindowAndTheAutomaticModeAreNotAnswered) {
    EXPECT_FALSE(answerTo(ProgramMode::Window, desktop));
    EXPECT_FALSE(answerTo(ProgramMode::Automatic, desktop));
}

TEST_F(AnswerTest, HelpAndVersionPrintAndTouchNoFile) {
    const auto help = answerTo(ProgramMode::Help, desktop);
    // ASSERT ends the test here if there is no answer; the lines below would otherwise dereference
    // an empty one.
    ASSERT_TRUE(help);
    EXPECT_EQ(help->exitStatus, 0);
    // The folder is the default of FakeDesktop::folder, so changing that default changes this
    // text.
    EXPECT_THAT(help->output, HasSubstr("Files, in /opt/tavrolin:\n"));
    EXPECT_THAT(help->errors, IsEmpty());

    const auto version = answerTo(ProgramMode::Version, desktop);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->exitStatus, 0);
    EXPECT_THAT(version->output, ::testing::StartsWith("Tavrolin "));
    EXPECT_THAT(version->output, HasSubstr("\nCopyright (c) 2026 The Tavrolin developers\nMIT License"));
    EXPECT_THAT(version->output, HasSubstr("no warranty"));
    // The file system starts out empty, so a file found here would have been written by one of the
    // two answers.
    EXPECT_THAT(desktop.fileSystem.files, IsEmpty());
}

TEST_F(AnswerTest, AnUnknownOptionIsNamedOnStandardErrorWithStatusTwo) {
    for (const std::string arguments : {"--auto", " --hel\t", "--help -auto"}) {
        // answerTo() is given only the mode, so the text it names in the error has to come from
        // the desktop. The text is quoted whole but without outer blanks: " --hel\t" is reported
        // as "unknown option --hel (try --help)".
        desktop.arguments = arguments;
        const auto answer = answerTo(programModeOf(arguments, desktop.locale()), desktop);
        ASSERT_TRUE(answer) << arguments;
        EXPECT_EQ(answer->exitStatus, 2);
        EXPECT_THAT(answer->output, IsEmpty());
        EXPECT_EQ(answer->errors, "unknown option " + trimBlanks(arguments) + " (try --help)\n");
    }
}

// Success of the registration and the exit status are separate things. A file that was written but
// that systemd refuses still gives status 1, with the reason on standard error, while a service
// enabled twice only adds a note there and keeps status 0.
TEST_F(AnswerTest, TheStartAtLoginSwitchesSayWhatWasDoneOrWhyNot) {
    using enum LoginChange::Outcome;
    struct Case {
        ProgramMode mode;
        Result<LoginChange> result;
        int exitStatus;
        std::string output, errors;
    };
    // The expected texts are built from the fake's own place, so they follow it if it changes.
    const std::string place = desktop.loginPlace;
    const std::vector<Case> cases{
        {ProgramMode::StartAtLogin, LoginChange{Registered}, 0, "Tavrolin will start with -auto at login: " + place + "\n", ""},
        {ProgramMode::NoStartAtLogin, LoginChange{Removed}, 0, "Tavrolin will no longer start at login: " + place + " removed\n", ""},
        {ProgramMode::NoStartAtLogin, LoginChange{WasNotSet}, 0, "Tavrolin was not set to start at login\n", ""},
        {ProgramMode::StartAtLogin, LoginChange{Registered, "its path /a%b/tavrolin holds \"%\", which systemd refuses"}, 1,
         "", "Tavrolin will not start at login: " + place + " is written, but its path /a%b/tavrolin holds \"%\", which "
             "systemd refuses\n"},
        {ProgramMode::StartAtLogin, LoginChange{Registered, "", "/home/u/.config/systemd/user/x.wants/tavrolin.service"}, 0,
         "Tavrolin will start with -auto at login: " + place + "\n",
         "Note: the user service /home/u/.config/systemd/user/x.wants/tavrolin.service is enabled too, so each login "
         "starts -auto twice (the second launches nothing). Use one of the two: systemctl --user disable "
         "tavrolin.service, or tavrolin --no-start-at-login.\n"},
        {ProgramMode::StartAtLogin, Result<LoginChange>::failure("Permission denied"), 1, "",
         "Cannot register the start at login in " + place + ": Permission denied\n"},
        {ProgramMode::NoStartAtLogin, Result<LoginChange>::failure("Read-only file system"), 1, "",
         "Cannot remove the start at login from " + place + ": Read-only file system\n"},
    };
    for (const Case& c : cases) {
        desktop.startAtLoginResult = c.result;
        // The fake sets this only on success, so a value from an earlier row would linger: the row
        // with the note leaves true, and the "Permission denied" row after it expects none.
        desktop.startsAtLogin.reset();
        const auto answer = answerTo(c.mode, desktop);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->exitStatus, c.exitStatus) << c.output << c.errors;
        EXPECT_EQ(answer->output, c.output);
        EXPECT_EQ(answer->errors, c.errors);
        // Switching on must ask for true and switching off for false, even where the outcome is
        // WasNotSet or carries a problem.
        if (c.result) EXPECT_EQ(desktop.startsAtLogin, c.mode == ProgramMode::StartAtLogin);
        else EXPECT_FALSE(desktop.startsAtLogin);
    }
}

// The data folder's list unless one is named; relative entries are then looked up from the data folder.
TEST_F(AnswerTest, CheckReadsTheListOfTheDataFolderOrTheOneNamedAndWritesNothing) {
    // The two lines end in CR LF, yet the message expected below shows /gone without a stray CR.
    desktop.fileSystem.files["/opt/tavrolin/autostart.cfg"] = "/bin/a\r\n/gone\r\n";
    desktop.fileSystem.files["/home/user/b.cfg"] = "/bin/b\r\n";
    // Only /gone is given a result of its own; /bin/a and /bin/b fall back to checkOthers, which
    // accepts. That makes one problem in two entries and status 1.
    desktop.checkResults["/gone"] = 3;
    // A copy of the whole map, so the comparison at the end notices changed bytes as well as added
    // or removed files.
    const auto filesBefore = desktop.fileSystem.files;

    desktop.arguments = "--check";
    const auto dataFolders = answerTo(ProgramMode::Check, desktop);
    ASSERT_TRUE(dataFolders);
    EXPECT_EQ(dataFolders->exitStatus, 1);
    EXPECT_EQ(dataFolders->output, "Line 2: /gone will not open: Error 3 (the path is not found)\n1 of 2 entries has problems\n");
    EXPECT_EQ(desktop.currentFolder, "/opt/tavrolin");

    desktop.arguments = "--check /home/user/b.cfg";
    const auto named = answerTo(ProgramMode::Check, desktop);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->exitStatus, 0);
    // The verb follows the number of problems, not of entries: "1 of 2 entries has" above, "0 of 1
    // entries have" here.
    EXPECT_EQ(named->output, "0 of 1 entries have problems\n");

    // The reason in the message is the one MemoryFileSystem::read() gives for a path it does not
    // hold. Status 2 keeps a list that could not be read apart from one that was read and has
    // problems.
    desktop.arguments = "--check /home/user/none.cfg";
    const auto missing = answerTo(ProgramMode::Check, desktop);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->exitStatus, 2);
    EXPECT_EQ(missing->errors, "Cannot read the launch list file /home/user/none.cfg: No such file or directory.\n");

    EXPECT_EQ(desktop.fileSystem.files, filesBefore);
    // Entries are to be asked about through checkShellOpen(), so a check that launched one would
    // show up here.
    EXPECT_THAT(desktop.opened, IsEmpty());
}

}  // namespace
}  // namespace tav
