// The key routes' refusals, which need no display; the keys themselves are tested end to end.
#ifdef __linux__

#include "platform/posix/session/session_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

// Sets a variable for one scope, or unsets it when the value is null, and restores it afterwards,
// including the difference between unset and empty.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_{name} {
        if (const char* old = std::getenv(name)) previous_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used
    // below do.
    const char* name_;
    std::optional<std::string> previous_;
};

struct Session {
    const char* display;
    const char* waylandDisplay;
    const char* sessionType;
    std::string reason;
};

TEST(SessionBackendTest, RefusesWithTheReasonWhenNoKeysCanReachAWindow) {
    // An empty DISPLAY counts as unset. In the fifth row that leaves Wayland as the way to go; in
    // the second, with no Wayland display either, nothing is left. The socket paths do not exist,
    // so the outcome is the same on a machine with a running desktop.
    const std::vector<Session> sessions{
        {nullptr, nullptr, nullptr, "there is no X display (DISPLAY is not set)"},
        {"", nullptr, "x11", "there is no X display (DISPLAY is not set)"},
        {"/nonexistent/socket:7", nullptr, nullptr, "cannot open the X display \"/nonexistent/socket:7\": No such file or directory"},
        {nullptr, "/nonexistent/wayland-7", "wayland",
         "cannot connect to the Wayland compositor \"/nonexistent/wayland-7\": No such file or directory"},
        {"", "/nonexistent/wayland-7", nullptr,
         "cannot connect to the Wayland compositor \"/nonexistent/wayland-7\": No such file or directory"},
        // An X11 session's keys go through XTest whatever WAYLAND_DISPLAY says.
        {"/nonexistent/socket:7", "/nonexistent/wayland-7", "x11", "cannot open the X display \"/nonexistent/socket:7\": No such file or directory"},
    };
    const std::vector<KeyStroke> strokes{{Key::Character, "a"}, {Key::Enter, ""}};
    for (const Session& session : sessions) {
        // All three variables are set before the backend is chosen and stay set through both
        // sends, so nothing from the real session leaks in.
        const ScopedEnvironment display{"DISPLAY", session.display};
        const ScopedEnvironment wayland{"WAYLAND_DISPLAY", session.waylandDisplay};
        const ScopedEnvironment type{"XDG_SESSION_TYPE", session.sessionType};
        const auto backend = SessionBackend::choose();
        EXPECT_EQ(backend->keys().send(strokes).reason(), session.reason);
        // A first failure must not change the answer: the second send gives the full reason again.
        EXPECT_EQ(backend->keys().send(strokes).reason(), session.reason) << "and again on the next keys";
    }
}

}  // namespace
}  // namespace tav

#endif
