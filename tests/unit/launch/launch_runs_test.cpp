/*
 * Runs the launch sequences on test doubles whose clock gives the time of each open in
 * milliseconds. A run walks the list box by position, hands each entry to the launcher, waits a
 * second after it returns, and at the end closes the window if the check box is set at that
 * moment. Changes made in the middle of a run are scheduled with at() beforehand, because
 * LaunchAll returns only when the run is over. The tests then compare the opens and their times,
 * the log, the close requests and the total duration.
 */
#include "launch/launch_runs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher_on_doubles.h"

namespace tav {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each open as the file and the milliseconds since the run began.
struct TimedOpen {
    std::string file;
    int at;
    // Lets the container matchers and EXPECT_EQ compare expected and recorded opens by file and
    // time together.
    bool operator==(const TimedOpen&) const = default;
};

// Separate from the GoogleTest fixture so that table tests can build a new one for each case, with
// its own clock, log and window.
struct Running : test::LauncherOnDoubles {
    Running() {
        desktop.separator = '\\';
        exitAfterLaunch.state = 1;  // as the window starts
    }

    std::vector<TimedOpen> opens() const {
        std::vector<TimedOpen> opened;
        for (const test::ShellOpenCall& call : desktop.opened) opened.push_back({call.file, msAt(call.at)});
        return opened;
    }
    test::FakeListBox& entries() { return launchList; }

    test::FakeListBox launchList;
    test::FakeCheckBox exitAfterLaunch;
    // Members are initialised in the order of their declaration, so the list and the check box
    // have to stand above this line; window and launcher come from the base and exist already.
    LaunchRuns runs{window, launcher, launchList, exitAfterLaunch};
};

class LaunchRunsTest : public ::testing::Test, protected Running {};

TEST_F(LaunchRunsTest, LaunchAllLaunchesInListOrderEachASecondAfterThePreviousReturned) {
    entries().items = {"a", "b,0|TAB", "c"};
    exitAfterLaunch.state = 0;
    runs.LaunchAll();

    // Typing TAB takes 100 ms, so b returns at 1100 and c opens at 2100. The pause follows the
    // last entry too, which gives 3100 in total.
    EXPECT_THAT(opens(), ElementsAre(TimedOpen{"a", 0}, TimedOpen{"b", 1000}, TimedOpen{"c", 2100}));
    EXPECT_THAT(log(), ElementsAre("Launching a with no commands... OK", "Launching b with commands [TAB]. OK",
                                   "Launching c with no commands... OK"));
    EXPECT_EQ(elapsed(), 3100);
    EXPECT_FALSE(window.closed);
}

TEST_F(LaunchRunsTest, LaunchAllClosesTheWindowAtItsEndOnlyWhenExitAfterLaunchIsChecked) {
    struct Case {
        std::string name;
        std::vector<std::string> entries;
        int check2;
        // Empty leaves the check box alone; a value is put into it during the pause after the
        // first entry.
        std::optional<int> check2DuringRun;
        bool closes;
        int duration;
    };
    // The state at the end of the run decides, not the one at its start. An empty list takes no
    // time but still closes the window when the box is checked.
    const std::vector<Case> cases{
        {"checked", {"a", "b"}, 1, std::nullopt, true, 2000},
        {"unchecked", {"a", "b"}, 0, std::nullopt, false, 2000},
        {"unchecked during the run", {"a", "b"}, 1, 0, false, 2000},
        {"checked during the run", {"a", "b"}, 0, 1, true, 2000},
        {"an empty list, checked", {}, 1, std::nullopt, true, 0},
        {"an empty list, unchecked", {}, 0, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        Running run;
        run.entries().items = c.entries;
        run.exitAfterLaunch.state = c.check2;
        if (c.check2DuringRun) run.at(500, [&] { run.exitAfterLaunch.state = *c.check2DuringRun; });
        run.runs.LaunchAll();

        EXPECT_EQ(run.window.closed, c.closes) << c.name;
        EXPECT_EQ(run.window.closeRequests, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(run.elapsed(), c.duration) << c.name;
        EXPECT_EQ(run.log().size(), c.entries.size()) << c.name;
    }
}

TEST_F(LaunchRunsTest, ARefusedLaunchDoesNotStopTheRun) {
    entries().items = {"a,0|TAB", "b"};
    // The shell's result 2 appears in the log as "Error 2". The commands of a are dropped, and b
    // still opens at 1000, after the usual pause.
    desktop.shellResults["a"] = 2;
    runs.LaunchAll();

    EXPECT_THAT(log(), ElementsAre("Launching a with commands [TAB]. Error 2", "Commands [TAB] not typed: the launch failed",
                                   "Launching b with no commands... OK"));
    EXPECT_THAT(opens(), ElementsAre(TimedOpen{"a", 0}, TimedOpen{"b", 1000}));
    EXPECT_TRUE(window.closed);
}

TEST_F(LaunchRunsTest, LaunchAllLaunchesWhateverItFindsAtEachPositionWithinItsCount) {
    struct Case {
        std::string name;
        std::function<void(test::FakeListBox&)> change;
        std::vector<TimedOpen> opens;
        int duration;
    };
    // The number of positions, four, is fixed at the start, but each position is read afresh. Once
    // a is deleted, position 1 holds c and position 2 holds d, so b is missed and position 3 is
    // empty and costs no pause. An appended x sits at position 4 and is not reached.
    const std::vector<Case> cases{
        {"the first deleted", [](test::FakeListBox& list) { list.removeAt(0); },
         {{"a", 0}, {"c", 1000}, {"d", 2000}}, 3000},
        {"all deleted", [](test::FakeListBox& list) { list.clear(); }, {{"a", 0}}, 1000},
        {"one added", [](test::FakeListBox& list) { list.append("x"); },
         {{"a", 0}, {"b", 1000}, {"c", 2000}, {"d", 3000}}, 4000},
    };
    for (const Case& c : cases) {
        Running run;
        run.entries().items = {"a", "b", "c", "d"};
        run.at(500, [&] { c.change(run.entries()); });
        run.runs.LaunchAll();

        EXPECT_EQ(run.opens(), c.opens) << c.name;
        EXPECT_EQ(run.elapsed(), c.duration) << c.name;
        EXPECT_TRUE(run.window.closed) << c.name;
    }
}

TEST_F(LaunchRunsTest, ASecondLaunchAllInsideTheFirstsWaitClosesTheWindowAndEndsBoth) {
    entries().items = {"a", "b"};
    at(500, [&] { runs.LaunchAll(); });
    runs.LaunchAll();

    // The inner run starts at 500 inside the outer one's pause, opens a and b, and closes the
    // window at 2500. The outer run then finds the window closed and stops without opening b or
    // asking for a second close.
    EXPECT_THAT(opens(), ElementsAre(TimedOpen{"a", 0}, TimedOpen{"a", 500}, TimedOpen{"b", 1500}));
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_EQ(elapsed(), 2500);
}

TEST_F(LaunchRunsTest, ClosingTheWindowDuringARunEndsItAtOnce) {
    entries().items = {"a", "b,600|TAB", "c"};
    exitAfterLaunch.state = 0;
    // b opens at 1000 and waits 600 ms before typing, so 1300 falls inside that delay: TAB must
    // not be sent and c must not open.
    at(1300, [&] { window.close(); });
    runs.LaunchAll();

    EXPECT_THAT(opens(), ElementsAre(TimedOpen{"a", 0}, TimedOpen{"b", 1000}));
    EXPECT_THAT(desktop.keys, IsEmpty());
    EXPECT_EQ(log().size(), 2u);
    // This single request is the test's own close(); the run adds none.
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_EQ(elapsed(), 1300);
}

TEST_F(LaunchRunsTest, LaunchSelectedLaunchesTheSelectedEntryOnceWithoutPause) {
    entries().items = {"a", "b"};
    // Positions count from 0, so this selects b.
    entries().selection = 1;
    runs.LaunchSelected();

    EXPECT_THAT(opens(), ElementsAre(TimedOpen{"b", 0}));
    EXPECT_EQ(elapsed(), 0);
    EXPECT_FALSE(window.closed);
}

TEST_F(LaunchRunsTest, LaunchSelectedWithNothingSelectedDoesNothing) {
    entries().items = {"a", "b"};
    runs.LaunchSelected();

    EXPECT_THAT(desktop.opened, IsEmpty());
    EXPECT_THAT(log(), IsEmpty());
    EXPECT_THAT(window.messages, IsEmpty());
}

// A turned-off entry is not launched: no log line, no pause, by any run.
TEST_F(LaunchRunsTest, TurnedOffEntriesArePassedOverWithoutALogLineOrAPause) {
    struct Case {
        std::string name;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // case's own Running as an argument.
        void (*run)(Running&);
        std::vector<TimedOpen> opened;
        int duration;
    };
    // c opens at 1000, directly after the pause of a, so the turned-off b between them cost no
    // time.
    const std::vector<Case> cases{
        {"Launch All", [](Running& r) { r.runs.LaunchAll(); }, {{"a", 0}, {"c", 1000}}, 2000},
        {"the automatic mode", [](Running& r) { r.runs.RunAutoMode(); }, {{"a", 0}, {"c", 1000}}, 2000},
        {"Launch Selected on a turned-off entry",
         [](Running& r) {
             r.entries().selection = 1;
             r.runs.LaunchSelected();
         },
         {}, 0},
    };
    for (const Case& c : cases) {
        Running run;
        // Both "#b" and "# d,0|TAB" are turned off, with or without a space after the sign; the
        // commands of the second would show up as keys if it ran.
        run.entries().items = {"a", "#b", "c", "# d,0|TAB"};
        c.run(run);
        EXPECT_EQ(run.opens(), c.opened) << c.name;
        EXPECT_EQ(run.log().size(), c.opened.size()) << c.name;
        EXPECT_EQ(run.elapsed(), c.duration) << c.name;
        EXPECT_THAT(run.desktop.keys, IsEmpty()) << c.name;
    }
}

TEST(IsAutoMode, MatchesMinusAutoAloneInAnyLetterCase) {
    const test::FixedLocale locale;
    struct Case {
        std::string commandLine;
        bool automatic;
    };
    // Spaces and tabs around the switch are ignored, but any further text, as in "-auto x" or
    // "-autox", makes it an ordinary start.
    const std::vector<Case> cases{
        {"-auto", true}, {"-AUTO", true}, {"-Auto", true}, {"-auto x", false}, {"", false},
        {" -auto", true}, {"-auto ", true}, {"\t-auto \t", true}, {"auto", false}, {"/auto", false}, {"-autox", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAutoMode(c.commandLine, locale), c.automatic) << c.commandLine;
}

TEST_F(LaunchRunsTest, TheAutomaticModeForcesExitAfterLaunchAndLaunchesAll) {
    entries().items = {"a", "b"};
    // Starts unchecked so that the closing at the end can only come from the automatic mode
    // setting the box itself.
    exitAfterLaunch.state = 0;
    runs.RunAutoMode();

    EXPECT_THAT(opens(), ElementsAre(TimedOpen{"a", 0}, TimedOpen{"b", 1000}));
    EXPECT_EQ(exitAfterLaunch.state, 1);
    EXPECT_TRUE(window.closed);
    EXPECT_EQ(elapsed(), 2000);
}

}  // namespace
}  // namespace tav
