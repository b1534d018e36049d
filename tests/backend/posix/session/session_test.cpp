// The one session rule: which display serves the window, the keys and the activation, and the key
// route that TAVROLIN_KEY_ROUTE forces.
#include "platform/posix/session/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

void setOrUnset(const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); }

// Remembers each variable the first time a test sets it, so that TearDown can put the old value
// back after any number of cases.
class SessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "TAVROLIN_KEY_ROUTE"}) {
            const auto kept = saved_.find(name);
            setOrUnset(name, kept == saved_.end() || !kept->second ? nullptr : kept->second->c_str());
        }
    }
    void set(const char* name, const char* value) {
        // Only the first call saves. In a loop over cases, later calls would otherwise store the
        // value of the case before as the original.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>{old} : std::nullopt;
        }
        setOrUnset(name, value);
    }

private:
    // An empty optional stands for a variable that was unset, as opposed to one set to "".
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SessionTest, OneRuleDecidesWhichDisplayServesWhat) {
    struct Case {
        const char *display, *waylandDisplay, *sessionType;
        bool wayland;
        const char* windowPlatform;
    };
    // Wayland is used when WAYLAND_DISPLAY is not empty and the session type is not x11. The
    // window platform then depends on DISPLAY: with ":1" it is "xcb;wayland", with an empty or
    // unset one "wayland". Without Wayland it is null.
    const std::vector<Case> cases{
        {":1", nullptr, nullptr, false, nullptr},
        {":1", "wayland-1", nullptr, true, "xcb;wayland"},  // Xwayland keeps the window's place
        {nullptr, "wayland-1", "wayland", true, "wayland"},
        {"", "wayland-1", nullptr, true, "wayland"},
        {":1", "wayland-1", "x11", false, nullptr},  // an X11 session's stray WAYLAND_DISPLAY
        {nullptr, "", nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.waylandDisplay);
        set("XDG_SESSION_TYPE", c.sessionType);
        const Session session = Session::current();
        // A std::string must not be built from null, so unset variables are shown as "-".
        const std::string shown = std::string{c.display ? c.display : "-"} + " " + (c.waylandDisplay ? c.waylandDisplay : "-");
        EXPECT_EQ(session.wayland, c.wayland) << shown;
        EXPECT_EQ(session.activatesThroughWayland(), c.wayland) << shown;
        EXPECT_EQ(session.x11Display, c.display ? c.display : "") << shown;
        // Compares the text and not the pointers, and takes two nulls as equal, which the rows
        // without Wayland need.
        EXPECT_STREQ(session.windowPlatform(), c.windowPlatform) << shown;
    }
}

TEST_F(SessionTest, TavrolinKeyRouteForcesARouteOrIsRefusedWithTheValidNames) {
    struct Case {
        const char* value;
        std::optional<KeyRouteName> route;
        std::string refusal;
    };
    // Unset and empty both mean that nothing is forced, which is a success without a route. Names
    // must match exactly, so "XTest" is refused although "xtest" is valid, and the refusal quotes
    // the value as given.
    const std::vector<Case> cases{
        {nullptr, std::nullopt, ""},
        {"", std::nullopt, ""},
        {"xtest", KeyRouteName::XTest, ""},
        {"virtual-keyboard", KeyRouteName::VirtualKeyboard, ""},
        {"kwin", KeyRouteName::Kwin, ""},
        {"portal", KeyRouteName::Portal, ""},
        {"XTest", std::nullopt,
         "TAVROLIN_KEY_ROUTE=\"XTest\" names no key route (valid: xtest, virtual-keyboard, kwin, portal)"},
        {"wayland", std::nullopt,
         "TAVROLIN_KEY_ROUTE=\"wayland\" names no key route (valid: xtest, virtual-keyboard, kwin, portal)"},
    };
    for (const Case& c : cases) {
        set("TAVROLIN_KEY_ROUTE", c.value);
        const Result<std::optional<KeyRouteName>> forced = forcedKeyRoute();
        // A row with a refusal ends here, because a failed result holds no route to compare.
        if (!c.refusal.empty()) {
            ASSERT_FALSE(forced.ok()) << c.value;
            EXPECT_EQ(forced.reason(), c.refusal);
            continue;
        }
        ASSERT_TRUE(forced.ok()) << forced.reason();
        // The star opens the Result; what it holds is still an optional, empty when no route is
        // forced.
        EXPECT_EQ(*forced, c.route) << (c.value ? c.value : "unset");
    }
}

}  // namespace
}  // namespace tav
