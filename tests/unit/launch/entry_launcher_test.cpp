/*
 * Drives the launcher through entries such as "v,600|TAB,ENTER" on a fake desktop, window and
 * clock, and checks what is opened, logged and typed, and at which millisecond. Time is virtual,
 * so times can be compared exactly and long waits cost nothing. An accepted entry with commands
 * and a readable delay is opened and logged, waits its delay, and then goes through its commands
 * with a 100 ms pause after each. The waits handle window events, so a scheduled event can close
 * the window or start a second launch in the middle of the first.
 */
#include "launch/entry_launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_on_doubles.h"

namespace tav {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A named key carries no character text; StrokeCount relies on that when it gathers the characters
// typed.
KeyStroke keyOf(Key key) { return {key, {}}; }
// Takes a string and not a char, as one character can be several bytes long in UTF-8.
KeyStroke characterOf(std::string character) { return {Key::Character, std::move(character)}; }

// Keys sent, each with the milliseconds since the launch began.
struct TimedKeys {
    int at;
    std::vector<KeyStroke> strokes;
    // ElementsAre and EXPECT_EQ compare through this, so a right key at the wrong millisecond
    // fails as a wrong key does.
    bool operator==(const TimedKeys&) const = default;
};

// The launcher on its doubles, with the sent keys in a form that tests can compare. It is no gtest
// fixture itself, so a test with a table can build a new one for each case.
struct Launching : test::LauncherOnDoubles {
    // The sample paths are written with backslashes, and the working folder is cut at the
    // desktop's separator: with '/' the path C:\viewer.exe gives no folder at all.
    Launching() { desktop.separator = '\\'; }

    // Turns the clock's times into milliseconds. Strokes sent together stay in one element: "TAB
    // 3" gives one TimedKeys with three strokes.
    std::vector<TimedKeys> keys() const {
        std::vector<TimedKeys> sent;
        for (const test::KeysSent& k : desktop.keys) sent.push_back({msAt(k.at), k.strokes});
        return sent;
    }
};

class EntryLauncherTest : public ::testing::Test, protected Launching {};

// The delay runs from the open at 0 to 600, where TAB is sent; the pause after it puts ENTER at
// 700.
TEST_F(EntryLauncherTest, OpensLogsWaitsTheDelayAndSendsEachCommand100msApart) {
    launcher.LaunchEntry("C:\\Tools\\viewer.exe,600|TAB,ENTER");

    // An ASSERT, as the lines below index the first element.
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].owner, window.handle());
    EXPECT_EQ(desktop.opened[0].file, "C:\\Tools\\viewer.exe");
    EXPECT_EQ(desktop.opened[0].workingFolder, "C:\\Tools");
    EXPECT_EQ(msAt(desktop.opened[0].at), 0);
    EXPECT_THAT(log(), ElementsAre("Launching C:\\Tools\\viewer.exe with commands [TAB,ENTER]. OK"));
    EXPECT_THAT(keys(), ElementsAre(TimedKeys{600, {keyOf(Key::Tab)}}, TimedKeys{700, {keyOf(Key::Enter)}}));
    // The last command is followed by its pause too: 600 + 100 + 100.
    EXPECT_EQ(elapsed(), 800);
}

TEST_F(EntryLauncherTest, CarriesOutEachFormOfEntry) {
    struct Case {
        std::string entry;
        // Of the values used here only 42 is logged as OK. The 33 is a refusal like 2, 0 and -1,
        // so a test for "greater than 32" would not do.
        std::int32_t shellResult;
        std::vector<std::string> log;
        std::vector<TimedKeys> keys;
        // Includes the pause after the last command, so one command with delay 0 takes 100. A
        // refused open or an unreadable delay takes 0, since the keys and their pauses are dropped
        // together.
        int duration;
        bool allDone = true;  // every launch accepted, every command typed
    };
    const auto tab = keyOf(Key::Tab);
    const auto enter = keyOf(Key::Enter);
    // A refused command keeps its place in time. In "v,0|TABB,,ESC" the unknown name uses 0 to
    // 100, the empty piece 100 to 200, ESC is sent at 200 and its pause ends at 300. The empty
    // quotes are a valid sequence of no strokes: nothing is sent or refused, and the 100 ms still
    // pass. "v,600|" has a command part without pieces, so it waits its 600 ms and is done, while
    // a second "|" leaves the entry with no commands and no wait.
    const std::vector<Case> cases{
        {"v", 42, {"Launching v with no commands... OK"}, {}, 0},
        {"v,600", 42, {"Launching v with no commands... OK"}, {}, 0},
        {"v,600|ENTER|TAB", 42, {"Launching v with no commands... OK"}, {}, 0},
        {"v,600|", 42, {"Launching v with commands []. OK"}, {}, 600},
        {"  v , 600 | TAB ,  ENTER ", 42, {"Launching v with commands [ TAB ,  ENTER ]. OK"},
         {{600, {tab}}, {700, {enter}}}, 800},
        // A refused open sends no keys into whatever window has the focus.
        {"v,600|TAB", 2, {"Launching v with commands [TAB]. Error 2", "Commands [TAB] not typed: the launch failed"}, {}, 0, false},
        {"v,600|TAB", 33, {"Launching v with commands [TAB]. Error 33", "Commands [TAB] not typed: the launch failed"}, {}, 0, false},
        {"v,600|TAB", -1, {"Launching v with commands [TAB]. Error -1", "Commands [TAB] not typed: the launch failed"}, {}, 0, false},
        {"v", 0, {"Launching v with no commands... Error 0"}, {}, 0, false},
        // The delay: none for zero or less, rounded halves to even, skipped with the keys when unreadable.
        {"v,0|TAB", 42, {"Launching v with commands [TAB]. OK"}, {{0, {tab}}}, 100},
        {"v,-5|TAB", 42, {"Launching v with commands [TAB]. OK"}, {{0, {tab}}}, 100},
        {"v,1.5|TAB", 42, {"Launching v with commands [TAB]. OK"}, {{2, {tab}}}, 102},
        {"v,2.5|TAB", 42, {"Launching v with commands [TAB]. OK"}, {{2, {tab}}}, 102},
        {"v|TAB", 42, {"Launching v with commands [TAB]. OK", "Commands [TAB] not typed: no delay is given"}, {}, 0, false},
        {"v,abc|TAB", 42, {"Launching v with commands [TAB]. OK", "Commands [TAB] not typed: the delay \"abc\" is not a number"}, {}, 0, false},
        {"v,1e10|TAB", 42, {"Launching v with commands [TAB]. OK", "Commands [TAB] not typed: the delay \"1e10\" is not a number"}, {}, 0, false},
        {"v,|TAB", 42, {"Launching v with commands [TAB]. OK", "Commands [TAB] not typed: the delay \"\" is not a number"}, {}, 0, false},
        // Commands: a repeat, quoted sequences, and refused ones (an empty piece is the empty key
        // name) skipped with their pause kept and a line naming each.
        {"v,0|TAB 3", 42, {"Launching v with commands [TAB 3]. OK"}, {{0, {tab, tab, tab}}}, 100},
        {"v,0|\"ab\"", 42, {"Launching v with commands [\"ab\"]. OK"},
         {{0, {characterOf("a"), characterOf("b")}}}, 100},
        {"v,0| \"x\"{ENTER}", 42, {"Launching v with commands [ \"x\"{ENTER}]. OK"},
         {{0, {characterOf("x"), enter}}}, 100},
        {"v,0|a\"+b\"c", 42, {"Launching v with commands [a\"+b\"c]. OK"},
         {{0, {characterOf("a"), {Key::Character, "b", true}, characterOf("c")}}}, 100},
        {"v,0|\"\"", 42, {"Launching v with commands [\"\"]. OK"}, {}, 100},
        {"v,0|,TAB,", 42,
         {"Launching v with commands [,TAB,]. OK", "Command  not typed: empty key name {}",
          "Command  not typed: empty key name {}"},
         {{100, {tab}}}, 300, false},
        {"v,0|TABB,,ESC", 42,
         {"Launching v with commands [TABB,,ESC]. OK", "Command TABB not typed: unknown key name \"TABB\"",
          "Command  not typed: empty key name {}"},
         {{200, {keyOf(Key::Escape)}}}, 300, false},
        {"v,0|,", 42,
         {"Launching v with commands [,]. OK", "Command  not typed: empty key name {}",
          "Command  not typed: empty key name {}"},
         {}, 200, false},
        {"v,0|  ", 42, {"Launching v with commands [  ]. OK", "Command  not typed: empty key name {}"}, {}, 100, false},
        {"v,0|TABB,ENTER", 42, {"Launching v with commands [TABB,ENTER]. OK", "Command TABB not typed: unknown key name \"TABB\""}, {{100, {enter}}}, 200, false},
        {"v,0|{TAB},TAB", 42, {"Launching v with commands [{TAB},TAB]. OK", "Command {TAB} not typed: unknown key name \"{TAB\""}, {{100, {tab}}}, 200, false},
        {",0|ENTER", 42, {"Launching  with commands [ENTER]. OK"}, {{0, {enter}}}, 100},
    };
    for (const Case& c : cases) {
        Launching launch;
        // Only "v" gets the result of the case. The last entry has an empty path, which is opened
        // all the same and gets the fake's default answer.
        launch.desktop.shellResults["v"] = c.shellResult;
        launch.launcher.LaunchEntry(c.entry);

        // Refused launches count here too: the desktop was asked and said no.
        EXPECT_EQ(launch.desktop.opened.size(), 1u) << c.entry;
        EXPECT_EQ(launch.log(), c.log) << c.entry;
        // False also when the open succeeded but a command was skipped, as with "v|TAB".
        EXPECT_EQ(launch.launcher.allDone(), c.allDone) << c.entry;
        EXPECT_EQ(launch.keys(), c.keys) << c.entry;
        EXPECT_EQ(launch.elapsed(), c.duration) << c.entry;
    }
}

// A NUL byte would end the path for the system, which would open what stands before it.
TEST(EntryLauncherPathTest, APathHoldingANulByteIsNotOpenedAndSaysWhy) {
    struct Case {
        std::string entry;
        std::vector<std::string> log;
    };
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL; a plain literal turned into a string would stop
    // at it.
    const std::string path = "/bin/true\0/nonexistent"s;
    const std::string why = "Path not opened: the path holds a NUL byte, which no file name can hold";
    // The log shows Error 2 as for a file that is not found, although the desktop is not asked,
    // and the next line gives the real reason. Commands of such an entry get their own line, as
    // after any failed launch. A path of one NUL byte is still a path and not an empty entry.
    const std::vector<Case> cases{
        {path, {"Launching " + path + " with no commands... Error 2", why}},
        {path + ",0|ENTER", {"Launching " + path + " with commands [ENTER]. Error 2", why,
                             "Commands [ENTER] not typed: the launch failed"}},
        {"\0"s, {"Launching \0 with no commands... Error 2"s, why}},
    };
    for (const Case& c : cases) {
        Launching launch;
        launch.launcher.LaunchEntry(c.entry);
        EXPECT_THAT(launch.desktop.opened, IsEmpty());
        EXPECT_EQ(launch.log(), c.log);
        EXPECT_THAT(launch.desktop.keys, IsEmpty());
        EXPECT_FALSE(launch.launcher.allDone());
        // The path counts once, also in the case where its commands were dropped with it.
        EXPECT_EQ(launch.launcher.tally().refused(), 1);
    }
}

TEST_F(EntryLauncherTest, NoCommandsCheckedLaunchesWithoutDelayOrKeys) {
    // Both values switch the commands off; a comparison with 1 alone would let the second launch
    // type.
    for (int value : {1, 2}) {
        noCommands.state = value;
        launcher.LaunchEntry("C:\\Tools\\viewer.exe,600|TAB,ENTER");
    }
    EXPECT_THAT(log(), ElementsAre("Launching C:\\Tools\\viewer.exe with no commands... OK",
                                   "Launching C:\\Tools\\viewer.exe with no commands... OK"));
    EXPECT_THAT(desktop.keys, IsEmpty());
    // The 600 ms delay belongs to the commands and is dropped with them.
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(EntryLauncherTest, ReadsNoCommandsOnceBeforeOpening) {
    // Changes the state in the middle of the open. The launch has decided by then, so TAB is still
    // sent; reading the state again afterwards could make the log line and the keys disagree.
    desktop.onShellOpen = [&](const test::ShellOpenCall&) { noCommands.state = 1; };
    launcher.LaunchEntry("v,0|TAB");
    EXPECT_THAT(log(), ElementsAre("Launching v with commands [TAB]. OK"));
    EXPECT_EQ(desktop.keys.size(), 1u);
}

TEST_F(EntryLauncherTest, GivesTheWorkingFolderWithTheDesktopsSeparator) {
    desktop.separator = '/';
    // "/viewer" keeps its "/" as the folder, since cutting the separator off would leave an empty
    // text. "viewer" has no folder to give, and in "C:\viewer.exe" the backslash does not count
    // while the separator is '/'.
    for (const char* entry : {"/usr/bin/viewer", "/viewer", "viewer", "C:\\viewer.exe"}) launcher.LaunchEntry(entry);
    std::vector<std::string> folders;
    for (const test::ShellOpenCall& call : desktop.opened) folders.push_back(call.workingFolder);
    EXPECT_THAT(folders, ElementsAre("/usr/bin", "/", "", ""));
}

TEST_F(EntryLauncherTest, AnEntryWithoutAPathDoesNothing) {
    // Nothing before the first "|" means that there is no path. This differs from ",0|ENTER" in
    // the table above, where the comma makes an empty path that is opened.
    for (const char* entry : {"", "|ENTER", "|", "|,600|TAB"}) launcher.LaunchEntry(entry);
    EXPECT_THAT(desktop.opened, IsEmpty());
    EXPECT_THAT(log(), IsEmpty());
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(EntryLauncherTest, AKeyBackendThatCannotWorkIsReportedOnceAndTheLaunchGoesOn) {
    desktop.keyResult = Status::unavailable("no X display");
    launcher.LaunchEntry("v,0|TAB,ENTER");
    // The second launch shows that the failure is remembered from entry to entry: standard error
    // gets no second line, and the log no longer repeats the reason.
    launcher.LaunchEntry("w,0|TAB");

    EXPECT_THAT(desktop.standardError, ElementsAre("Cannot send keystrokes: no X display"));
    EXPECT_THAT(log(), ElementsAre("Launching v with commands [TAB,ENTER]. OK",
                                   "Command TAB not typed: no key route: no X display",
                                   "Command ENTER not typed: no key route", "Launching w with commands [TAB]. OK",
                                   "Command TAB not typed: no key route"));
    EXPECT_FALSE(launcher.allDone());
    // Three commands were not typed, and each kept its pause of 100 ms.
    EXPECT_EQ(elapsed(), 300);
}

// Only a route that cannot type is a key route failure: a stop or a route busy with another run is
// the command's own, and a stop ends the launch's keys.
TEST(EntryLauncherKeysTest, ASendFailureIsTheRoutesOnlyWhenTheRouteCannotType) {
    struct Case {
        Status sent;
        std::vector<std::string> log;
        std::vector<std::string> standardError;
    };
    // After a failure the route counts as dead, so ENTER gets the short line without a reason. A
    // stop ends the commands, so ENTER has no line at all. A busy route stays in use: ENTER gets a
    // full line of its own, and standard error stays empty.
    const std::vector<Case> cases{
        {Status::failure("the X server refused a key"),
         {"Command TAB not typed: no key route: the X server refused a key", "Command ENTER not typed: no key route"},
         {"Cannot send keystrokes: the X server refused a key"}},
        {Status::stopped("the run was stopped"), {"Command TAB not typed: the run was stopped"}, {}},
        {Status::retry("keys are being typed by another run"),
         {"Command TAB not typed: keys are being typed by another run",
          "Command ENTER not typed: keys are being typed by another run"},
         {}},
    };
    for (const Case& c : cases) {
        Launching launch;
        launch.desktop.sendResult = c.sent;
        launch.launcher.LaunchEntry("v,0|TAB,ENTER");
        std::vector<std::string> log{"Launching v with commands [TAB,ENTER]. OK"};
        log.insert(log.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(launch.log(), log) << c.sent.reason();
        EXPECT_EQ(launch.desktop.standardError, c.standardError) << c.sent.reason();
        EXPECT_FALSE(launch.launcher.allDone()) << c.sent.reason();
    }
}

// A character that no key of the route types is the command's own refusal: nothing of the command is
// typed (the batches before it included), the reason names the character, and it is no route failure.
TEST_F(EntryLauncherTest, ACommandWithACharacterNoKeyTypesTypesNothingAndSaysWhich) {
    // The character that cannot be typed stands behind 300 others, so sending before the whole
    // command has been checked would show up as typed keys.
    const std::string untypable = "\"{x 300}\x01\"";
    // The fake gives this answer for whatever it is asked, so TAB is refused for the same reason.
    desktop.typableResult = Status::failure("no key types the character U+0001");
    launcher.LaunchEntry("v,0|" + untypable + ",TAB");

    EXPECT_THAT(keys(), IsEmpty());
    EXPECT_THAT(desktop.standardError, IsEmpty());
    EXPECT_THAT(log(), ElementsAre("Launching v with commands [" + untypable + ",TAB]. OK",
                                   "Command " + untypable + " not typed: no key types the character U+0001",
                                   "Command TAB not typed: no key types the character U+0001"));
    EXPECT_FALSE(launcher.allDone());

    // The same launcher types again as soon as the keyboard allows it, so a refused character has
    // not marked the route as dead. TAB is sent at 200 because the two refused commands before it
    // kept their pauses.
    desktop.typableResult = Status::success();
    launcher.LaunchEntry("w,0|TAB");
    EXPECT_THAT(keys(), ElementsAre(TimedKeys{200, {keyOf(Key::Tab)}}));
}

// Keeps huge commands short in the source: "{a 10000}" a hundred times is 900 characters of entry
// text and a million strokes.
std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Strokes counted as they arrive, none kept, as a flood would not fit in memory.
struct StrokeCount {
    std::size_t strokes = 0;
    std::size_t batches = 0;
    std::size_t largestBatch = 0;
    std::string characters;  // the distinct characters typed, in their first order

    // Reads the batch during the call and keeps only numbers and new characters, so memory does
    // not grow with the strokes.
    void take(std::span<const KeyStroke> batch) {
        strokes += batch.size();
        ++batches;
        largestBatch = std::max(largestBatch, batch.size());
        // A named key has an empty character, and find of an empty string succeeds at once, so
        // such keys add nothing. That is why "TAB 10000" expects no characters.
        for (const KeyStroke& stroke : batch)
            if (characters.find(stroke.character) == std::string::npos) characters += stroke.character;
    }
};

TEST_F(EntryLauncherTest, AFloodOfStrokesIsTypedInBatchesOfBoundedSize) {
    struct Case {
        std::string name;
        std::string command;
        std::size_t strokes;
        std::string characters;
    };
    // The first two cases reach a million strokes by different ways: 100 repeats of 10000, and
    // 500000 pairs written out in the entry.
    const std::vector<Case> cases{
        {"repeats", "\"" + repeated("{a 10000}", 100) + "\"", 1'000'000, "a"},
        {"a long text", "\"" + repeated("xy", 500'000) + "\"", 1'000'000, "xy"},
        {"one key repeated", "TAB 10000", 10'000, ""},
    };
    for (const Case& c : cases) {
        Launching launch;
        StrokeCount count;
        launch.desktop.onKeys = [&](std::span<const KeyStroke> batch) { count.take(batch); };
        launch.launcher.LaunchEntry("v,0|" + c.command + ",ENTER");

        // The one more is the ENTER behind the flood, which must still arrive.
        EXPECT_EQ(count.strokes, c.strokes + 1) << c.name;
        // Equality checks two things: no batch goes over the limit, and full batches are used
        // instead of single strokes.
        EXPECT_EQ(count.largestBatch, kKeyBatch) << c.name;
        EXPECT_EQ(count.characters, c.characters) << c.name;
        // Sending takes no virtual time here, so only the two pauses count. A pause after each
        // batch would make this far larger.
        EXPECT_EQ(launch.elapsed(), 200) << c.name;
    }
}

TEST_F(EntryLauncherTest, ASequenceRefusedAfterAFloodSendsNothing) {
    StrokeCount count;
    desktop.onKeys = [&](std::span<const KeyStroke> batch) { count.take(batch); };
    // The lone "(" comes after 100000 strokes that could be typed. The sequence has to be read to
    // its end before its first batch goes out, or part of a refused command would be typed.
    launcher.LaunchEntry("v,0|\"" + repeated("{a 10000}", 10) + "(\",ENTER");
    EXPECT_EQ(count.strokes, 1u) << "only the ENTER after it";
    EXPECT_EQ(elapsed(), 200);
}

TEST_F(EntryLauncherTest, TheWindowClosingEndsALongTypingBetweenBatches) {
    StrokeCount count;
    // Each batch takes a millisecond; the close request comes 5 ms into the typing.
    desktop.onKeys = [&](std::span<const KeyStroke> batch) {
        count.take(batch);
        clock.now += milliseconds{1};
    };
    // Runs from the event handling between two batches. Batches end at 1, 2, 3, 4 and 5 ms; at 5
    // the window closes, so no sixth batch and no ENTER follow, and no pause is added.
    window.schedule(milliseconds{5}, [&] { window.close(); });
    launcher.LaunchEntry("v,0|\"" + repeated("{a 10000}", 1000) + "\",ENTER");

    EXPECT_EQ(count.batches, 5u);
    EXPECT_EQ(elapsed(), 5);
}

TEST_F(EntryLauncherTest, ALaunchDuringAnothersWaitRunsToItsEndFirst) {
    window.schedule(milliseconds{650}, [&] { launcher.LaunchEntry("b,100|F1,F2"); });
    // The second launch starts at 650, inside the pause after TAB. It waits 100, sends F1 at 750
    // and F2 at 850, and its last pause ends at 950. Only then does the first launch go on; its
    // own pause was due at 700, so ENTER follows at once and the end is 1050.
    launcher.LaunchEntry("a,600|TAB,ENTER");

    EXPECT_THAT(log(), ElementsAre("Launching a with commands [TAB,ENTER]. OK", "Launching b with commands [F1,F2]. OK"));
    EXPECT_THAT(keys(), ElementsAre(TimedKeys{600, {keyOf(Key::Tab)}}, TimedKeys{750, {keyOf(Key::F1)}},
                                    TimedKeys{850, {keyOf(Key::F2)}}, TimedKeys{950, {keyOf(Key::Enter)}}));
    EXPECT_EQ(elapsed(), 1050);
}

TEST_F(EntryLauncherTest, TheWindowClosingEndsTheWaitAndSendsNoMoreKeys) {
    struct Case {
        int closeAt;
        std::vector<TimedKeys> keys;
    };
    // The first close falls into the delay, the second into the pause after TAB.
    const std::vector<Case> cases{
        {150, {}},
        {650, {{600, {keyOf(Key::Tab)}}}},
    };
    for (const Case& c : cases) {
        Launching launch;
        launch.window.schedule(milliseconds{c.closeAt}, [&] { launch.window.close(); });
        launch.launcher.LaunchEntry("v,600|TAB,ENTER");
        // A later pause on the closed window adds no time, so the elapsed time stays at the moment
        // of closing.
        launch.launcher.Pause(1000);

        EXPECT_EQ(launch.keys(), c.keys) << c.closeAt;
        EXPECT_EQ(launch.elapsed(), c.closeAt) << c.closeAt;
        // Only the "Launching" line: commands dropped because the window closed are not reported
        // as refused.
        EXPECT_EQ(launch.log().size(), 1u) << c.closeAt;
    }
}

TEST_F(EntryLauncherTest, PauseHandlesEventsUntilItsTimeHasPassed) {
    std::vector<int> handledAt;
    window.schedule(milliseconds{300}, [&] { handledAt.push_back(elapsed()); });
    window.schedule(milliseconds{999}, [&] { handledAt.push_back(elapsed()); });
    // Due one millisecond after the pause ends, so it must stay unhandled.
    window.schedule(milliseconds{1001}, [&] { handledAt.push_back(elapsed()); });
    launcher.Pause(1000);
    EXPECT_THAT(handledAt, ElementsAre(300, 999));
    EXPECT_EQ(elapsed(), 1000);
}

TEST_F(EntryLauncherTest, PauseOfZeroOrLessReturnsAtOnceWithoutHandlingEvents) {
    // Already due, so a pause that handled events even once would raise the pump count.
    window.schedule(milliseconds{0}, [] {});
    // INT32_MIN has no positive counterpart in 32 bits, so code that changed the sign before
    // testing it would overflow.
    for (std::int32_t ms : {0, -1, INT32_MIN}) launcher.Pause(ms);
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(EntryLauncherTest, PauseOnAClosedWindowReturnsAtOnce) {
    // The window is tested before the first pump; otherwise a launch would go on waiting after its
    // window is gone.
    window.close();
    launcher.Pause(1000);
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(elapsed(), 0);
}

}  // namespace
}  // namespace tav
