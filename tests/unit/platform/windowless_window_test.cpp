/*
 * Checks the window that has no screen, together with EntryLauncher, whose pauses wait through it.
 * Time is virtual: the fake desktop, the termination source and the tests share one clock, and
 * waiting moves it forward, so a pause of seconds can be measured exactly. A termination request
 * comes in through waitFor, closes the window and cuts the launcher's pause short.
 */
#include "platform/windowless/windowless_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "launch/entry_launcher.h"
#include "fake_desktop.h"
#include "ui/main_window_design.h"

namespace tav {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

// Termination requests on the virtual clock: a wait moves the clock, and a request comes at `at`.
struct ScheduledTermination : TerminationRequests {
    explicit ScheduledTermination(test::VirtualClock& clock) : clock{clock} {}
    // True means a request came by the deadline, that moment included; false means the full time
    // passed.
    bool waitFor(std::chrono::microseconds timeout) override {
        const auto until = clock.now + std::chrono::duration_cast<test::VirtualClock::time_point::duration>(timeout);
        if (at && *at <= until) {
            // A request that was due before this wait must not turn the clock back.
            clock.now = std::max(clock.now, *at);
            // The request is given once; left in place, it would be reported again at the next
            // wait.
            at.reset();
            return true;
        }
        clock.now = until;
        return false;
    }
    test::VirtualClock& clock;
    std::optional<test::VirtualClock::time_point> at;
};

struct CountingEvents : WindowEvents {
    void load() override { ++loads; }
    void closeRequest() override { ++closeRequests; }
    void click(std::string_view) override {}
    void doubleClick(std::string_view) override {}
    void keyPress(std::string_view, ControlKey) override {}
    int loads = 0;
    int closeRequests = 0;
};

class WindowlessWindowTest : public ::testing::Test {
protected:
    WindowlessWindowTest() { window.setEvents(events); }

    // The order matters: the desktop, the termination source, the window and the launcher are each
    // built from members above them.
    test::VirtualClock clock;
    test::FakeDesktop desktop{clock};
    ScheduledTermination termination{clock};
    std::vector<std::string> messages;
    WindowlessWindow window{mainWindowDesign(), termination, [this](const std::string& text) { messages.push_back(text); }};
    CountingEvents events;
    EntryLauncher launcher{window, desktop, window.checkBox(tav::control::Check1), window.listBox(tav::control::List2)};
};

TEST_F(WindowlessWindowTest, HoldsTheDesignsControlsAndPlaceAndSendsMessagesToItsSink) {
    EXPECT_EQ(window.listBox(tav::control::List1).count(), 0);
    EXPECT_EQ(window.checkBox(tav::control::Check2).value(), 1);
    EXPECT_EQ(window.place().left, static_cast<float>(mainWindowDesign().designLeft));
    // No screen limits the place: one far outside a real desktop is taken, and placeMeetsAScreen
    // accepts one too.
    EXPECT_TRUE(window.moveTo({-300, 99999}));
    EXPECT_EQ(window.place().top, 99999.0f);
    EXPECT_TRUE(window.placeMeetsAScreen({-1e9f, 1e9f}));
    window.messageBox("List saved!");
    EXPECT_THAT(messages, ElementsAre("List saved!"));
    window.load();
    EXPECT_EQ(events.loads, 1);
}

TEST_F(WindowlessWindowTest, APauseSleepsUntilItsDeadline) {
    const auto start = clock.now;
    launcher.Pause(1000);
    EXPECT_EQ(clock.now - start, milliseconds{1000});
    EXPECT_FALSE(window.isClosed());
}

TEST_F(WindowlessWindowTest, ATerminationRequestClosesTheWindowOnceAndEndsTheWait) {
    const auto start = clock.now;
    termination.at = start + milliseconds{300};
    launcher.Pause(5000);
    EXPECT_EQ(clock.now - start, milliseconds{300});
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(events.closeRequests, 1);
    // The window is closed already, so neither a second close nor a message has an effect: no new
    // closeRequest, nothing in the sink.
    window.close();
    window.messageBox("nobody is there");
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tav
