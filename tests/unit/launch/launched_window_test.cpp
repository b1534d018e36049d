// The rule before each keystroke command: keys only into the launched program's window, given the
// focus when it lacks it, waited for when it has none yet, within 30 s beyond the delay.
#include "launch/launched_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "launcher_on_doubles.h"

namespace tav {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds ways to script the focus: at a given time on the clock, or as a reaction to the keys being
// sent.
struct Launching : test::LauncherOnDoubles {
    void focusAt(int ms, FocusOnLaunch state) {
        // The callback keeps a pointer to this object and runs later, while a launch is waiting,
        // so the object must still exist then.
        at(ms, [this, state] { desktop.focus.state = state; });
    }
    // Each batch of keys is recorded, and then the focus is in STATE.
    void focusAfterEachBatch(FocusOnLaunch state) {
        // The hook takes the place of the usual recording, so it has to store the strokes itself
        // or keyTimes() would stay empty. The focus changes after that, so the check before the
        // next batch is the first to see the new state.
        desktop.onKeys = [this, state](std::span<const KeyStroke> strokes) {
            desktop.keys.push_back({{strokes.begin(), strokes.end()}, clock.now});
            desktop.focus.state = state;
        };
    }
};

// Fits only an entry for app with the commands TAB,ENTER. The message names the whole command
// list, even when TAB was already typed.
constexpr const char* kTimedOut = "Commands [TAB,ENTER] not typed: no window of app took the focus within 30 s";
constexpr const char* kCannotTell =
    "Cannot tell which window has the focus on this desktop: keys go to the focused window";

TEST(LaunchedWindowTest, TypesOnlyWhenTheLaunchedWindowHasTheFocus) {
    struct Case {
        const char* what;
        FocusOnLaunch first;
        std::function<void(Launching&)> meanwhile;  // the desktop's changes, scheduled on the launch
        KeysGoTo keysGoTo;
        std::vector<int> keys;  // when each key was sent
        std::vector<std::string> log;  // after the launch line
        bool allDone;
        int activations;
    };
    // With a delay of 300 ms, TAB goes out at 300 and ENTER at 400. While waiting, the focus is
    // looked at again 20 ms later: a window focused at 2300 gets its first key at 2320, and one
    // activated at 300 gets it at 320. A refused activation is repeated once a second, 30 times
    // within the 30 s; if the program ends at 1000, only the first at 300 was made. An end counts
    // as work handed on, and the keys are typed, only if no window had been seen before.
    const std::vector<Case> cases{
        {"focused at the end of the delay", FocusOnLaunch::Focused, {}, KeysGoTo::Launched, {300, 400}, {}, true, 0},
        {"a window that maps 2 s after the delay", FocusOnLaunch::NoWindowYet,
         [](Launching& l) { l.focusAt(2300, FocusOnLaunch::Focused); }, KeysGoTo::Launched, {2320, 2420}, {}, true, 0},
        {"a window behind another is given the focus", FocusOnLaunch::Unfocused, {}, KeysGoTo::Launched,
         {320, 420}, {}, true, 1},
        {"a window that never comes", FocusOnLaunch::NoWindowYet, {}, KeysGoTo::Launched, {}, {kTimedOut}, false, 0},
        {"a window that refuses the focus is asked once a second", FocusOnLaunch::Unfocused,
         [](Launching& l) { l.desktop.focus.activationRefused = true; }, KeysGoTo::Launched, {}, {kTimedOut}, false, 30},
        {"a window only ever seen without the focus, whose program then ends", FocusOnLaunch::Unfocused,
         [](Launching& l) {
             l.desktop.focus.activationRefused = true;
             l.focusAt(1000, FocusOnLaunch::Ended);
         },
         KeysGoTo::Launched, {}, {"Commands [TAB,ENTER] not typed: app ended"}, false, 1},
        {"a program that ended without a window handed its work on", FocusOnLaunch::Ended, {}, KeysGoTo::Launched,
         {300, 400}, {}, true, 0},
        {"a program that ends later without a window", FocusOnLaunch::NoWindowYet,
         [](Launching& l) { l.focusAt(1000, FocusOnLaunch::Ended); }, KeysGoTo::Launched, {1020, 1120}, {}, true, 0},
        {"a desktop that cannot tell", FocusOnLaunch::CannotTell, {}, KeysGoTo::Launched, {300, 400}, {kCannotTell},
         true, 0},
        {"no display", FocusOnLaunch::NoDisplay, {}, KeysGoTo::Launched, {300, 400}, {}, true, 0},
        {"KeysGoTo=focused neither waits nor activates", FocusOnLaunch::NoWindowYet, {}, KeysGoTo::Focused,
         {300, 400}, {}, true, 0},
        {"KeysGoTo=focused with a window behind another", FocusOnLaunch::Unfocused, {}, KeysGoTo::Focused,
         {300, 400}, {}, true, 0},
    };
    for (const Case& c : cases) {
        Launching l;
        l.desktop.focus.state = c.first;
        l.launcher.setKeysGoTo(c.keysGoTo);
        // Has to be scheduled before the launch, because LaunchEntry returns only after typing or
        // giving up.
        if (c.meanwhile) c.meanwhile(l);
        l.launcher.LaunchEntry("app,300|TAB,ENTER");

        std::vector<std::string> log{"Launching app with commands [TAB,ENTER]. OK"};
        log.insert(log.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(l.keyTimes(), c.keys) << c.what;
        EXPECT_EQ(l.logList.items, log) << c.what;
        EXPECT_EQ(l.launcher.allDone(), c.allDone) << c.what;
        EXPECT_EQ(static_cast<int>(l.desktop.focus.activations.size()), c.activations) << c.what;
        // Each activation names the window that the look before it found.
        for (const WindowId window : l.desktop.focus.activated) EXPECT_EQ(window, l.desktop.focus.window) << c.what;
        // In this mode the focus is not even queried, so typing cannot depend on the state the
        // case has set.
        if (c.keysGoTo == KeysGoTo::Focused) {
            EXPECT_THAT(l.desktop.focus.asked, IsEmpty()) << c.what;
        }
    }
}

TEST(LaunchedWindowTest, TheWaitEndsAtTheBoundBeyondTheDelay) {
    Launching l;
    l.desktop.focus.state = FocusOnLaunch::NoWindowYet;
    l.launcher.LaunchEntry("app,300|TAB,ENTER");
    // 30300 is the 300 ms delay plus the 30 s bound; the 100 ms above it leave room for the last
    // look.
    EXPECT_GE(l.msAt(l.clock.now), 30300);
    EXPECT_LE(l.msAt(l.clock.now), 30400);
    // Looked at every few tens of milliseconds, never in a busy loop.
    EXPECT_GT(l.desktop.focus.asked.size(), 300u);
    EXPECT_LT(l.desktop.focus.asked.size(), 3000u);
    EXPECT_EQ(l.desktop.focus.asked.front().process, 1001);
}

// Whatever the shell tells of a launch makes its windows known, and then it is waited for; a launch
// that tells nothing (an open handed to a running program) types into the focused window.
TEST(LaunchedWindowTest, EachWayALaunchIsToldHasItsWindowWaitedFor) {
    struct Case {
        const char* what;
        Launched launched;
        std::vector<int> keys;
    };
    // The window never appears, so an empty key list means that the launch was waited for until
    // the bound. Only the launch without a process, start-up id or bus name types at 300 and 400
    // regardless.
    const std::vector<Case> cases{
        {"a process", {1234, "", "", {}}, {}},
        {"a start-up id", {0, "tavrolin-1-1-0", "", {}}, {}},
        {"an application the bus activated", {0, "", "org.example.Editor", {}}, {}},
        {"nothing", {0, "", "", {}}, {300, 400}},
    };
    for (const Case& c : cases) {
        Launching l;
        l.desktop.launched = c.launched;
        l.desktop.focus.state = FocusOnLaunch::NoWindowYet;
        l.launcher.LaunchEntry("app,300|TAB,ENTER");
        EXPECT_EQ(l.keyTimes(), c.keys) << c.what;
        if (c.keys.empty()) {
            ASSERT_FALSE(l.desktop.focus.asked.empty()) << c.what;
            // For the first two cases both names are empty; the third shows that the bus name
            // reaches the query.
            EXPECT_EQ(l.desktop.focus.asked.front().busName, c.launched.busName) << c.what;
        }
    }
}

TEST(LaunchedWindowTest, FocusLostBetweenCommandsIsWaitedForAgainAndNothingGoesElsewhere) {
    Launching l;
    // The first key goes in; then another window takes the focus until 1.5 s later.
    l.desktop.onKeys = [&](std::span<const KeyStroke> strokes) {
        l.desktop.keys.push_back({{strokes.begin(), strokes.end()}, l.clock.now});
        // The first key is already stored at this point, so the size is 1 once and later keys
        // leave the focus alone.
        if (l.desktop.keys.size() == 1) {
            l.desktop.focus.state = FocusOnLaunch::Unfocused;
            // Without the refusal, the launcher's own request would bring the focus back long
            // before 1500.
            l.desktop.focus.activationRefused = true;
            l.focusAt(1500, FocusOnLaunch::Focused);
        }
    };
    l.launcher.LaunchEntry("app,0|TAB,ENTER,ESC");
    // TAB goes at 0. The focus returns at 1500 and is seen at 1520, when ENTER is sent, and ESC
    // follows 100 ms later.
    EXPECT_THAT(l.keyTimes(), ElementsAre(0, 1520, 1620));
    EXPECT_TRUE(l.launcher.allDone());
}

TEST(LaunchedWindowTest, FocusThatDoesNotComeBackStopsTheRestOfTheLaunch) {
    Launching l;
    l.focusAfterEachBatch(FocusOnLaunch::NoWindowYet);
    l.launcher.LaunchEntry("app,0|TAB,ENTER");
    // A failed launch does not block the next one: it is still opened, then waits for its own
    // window and times out in turn.
    l.launcher.LaunchEntry("next,0|TAB");
    // The single key is the TAB of app, typed while the window still had the focus.
    EXPECT_THAT(l.keyTimes(), ElementsAre(0));
    EXPECT_THAT(l.logList.items, ElementsAre("Launching app with commands [TAB,ENTER]. OK", kTimedOut,
                                             "Launching next with commands [TAB]. OK",
                                             "Commands [TAB] not typed: no window of next took the focus within 30 s"));
    EXPECT_FALSE(l.launcher.allDone());
}

TEST(LaunchedWindowTest, FocusLostBetweenBatchesOfALongCommandHoldsTheRest) {
    Launching l;
    std::size_t strokes = 0;
    l.desktop.onKeys = [&](std::span<const KeyStroke> batch) {
        strokes += batch.size();
        // The running total equals the size of the current batch only the first time, so the focus
        // is taken away once.
        if (strokes == batch.size()) {  // after the first batch
            l.desktop.focus.state = FocusOnLaunch::Unfocused;
            l.desktop.focus.activationRefused = true;
            l.focusAt(700, FocusOnLaunch::Focused);
        }
    };
    // The quoted text repeats the letter a three times as often as a batch holds, so the one
    // command spans several batches and the focus is checked between them.
    l.launcher.LaunchEntry("app,0|\"{a " + std::to_string(kKeyBatch * 3) + "}\"");
    EXPECT_EQ(strokes, kKeyBatch * 3);
    EXPECT_GE(l.msAt(l.clock.now), 700);
    EXPECT_TRUE(l.launcher.allDone());

    // Never back: the rest is not typed anywhere.
    Launching never;
    // Both hooks count in the same variable, so it starts again from zero.
    strokes = 0;
    never.desktop.onKeys = [&](std::span<const KeyStroke> batch) {
        strokes += batch.size();
        never.desktop.focus.state = FocusOnLaunch::NoWindowYet;
    };
    never.launcher.LaunchEntry("app,0|\"{a " + std::to_string(kKeyBatch * 3) + "}\"");
    // Exactly one batch went out: the check before the second found no window, and the remaining
    // two thirds were dropped.
    EXPECT_EQ(strokes, kKeyBatch);
    EXPECT_FALSE(never.launcher.allDone());
}

TEST(LaunchedWindowTest, AProgramThatEndsAfterItsWindowWasSeenGetsNoMoreKeysElsewhere) {
    Launching l;
    // The first key went into a focused window, so the later end is not taken for work handed on,
    // unlike a program that ends before any window was seen.
    l.focusAfterEachBatch(FocusOnLaunch::Ended);
    l.launcher.LaunchEntry("app,0|TAB,ENTER");
    EXPECT_THAT(l.keyTimes(), ElementsAre(0));
    EXPECT_THAT(l.logList.items, ElementsAre("Launching app with commands [TAB,ENTER]. OK",
                                             "Commands [TAB,ENTER] not typed: app ended"));
}

TEST(LaunchedWindowTest, ADesktopThatCannotTellIsSaidOnceARun) {
    Launching l;
    l.desktop.focus.state = FocusOnLaunch::CannotTell;
    l.launcher.LaunchEntry("app,0|TAB,ENTER");
    l.launcher.LaunchEntry("next,0|TAB");
    // Two launches through the same launcher give one message, on standard error as well as in the
    // log.
    EXPECT_THAT(l.desktop.standardError, ElementsAre(kCannotTell));
    EXPECT_THAT(l.logList.items, ElementsAre("Launching app with commands [TAB,ENTER]. OK", kCannotTell,
                                             "Launching next with commands [TAB]. OK"));
    // TAB and ENTER for app and TAB for next: not knowing the focus does not hold keys back.
    EXPECT_EQ(l.desktop.keys.size(), 3u);
}

TEST(LaunchedWindowTest, AClosedWindowEndsTheWaitAtOnce) {
    Launching l;
    l.desktop.focus.state = FocusOnLaunch::NoWindowYet;
    l.at(1000, [&] { l.window.close(); });
    l.launcher.LaunchEntry("app,0|TAB,ENTER");
    EXPECT_THAT(l.desktop.keys, IsEmpty());
    // The close at 1000 is noticed by the next look at the latest, 20 ms on, instead of after the
    // 30 s.
    EXPECT_LE(l.msAt(l.clock.now), 1020);
    EXPECT_FALSE(l.launcher.allDone());
}

TEST(LaunchedWindowTest, TheSettingsValueChoosesWhereKeysGo) {
    const test::FixedLocale locale;
    EXPECT_EQ(keysGoToFrom("focused", locale), KeysGoTo::Focused);
    EXPECT_EQ(keysGoToFrom(" Focused ", locale), KeysGoTo::Focused);
    EXPECT_EQ(keysGoToFrom("launched", locale), KeysGoTo::Launched);
    EXPECT_EQ(keysGoToFrom("", locale), KeysGoTo::Launched);
    // The whole word is needed, apart from letter case and outer spaces; anything else, an empty
    // value included, falls back to Launched.
    EXPECT_EQ(keysGoToFrom("focus", locale), KeysGoTo::Launched);
}

}  // namespace
}  // namespace tav
