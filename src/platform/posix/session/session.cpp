/*
 * Reads the environment afresh on every call and turns it into the session's displays and an
 * optional forced key route. An unset variable and an empty one count the same here, since one
 * helper reads them both as an empty view.
 */
#include "platform/posix/session/session.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace tav {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

constexpr std::array<std::pair<std::string_view, KeyRouteName>, 4> kRouteNames{{
    {"xtest", KeyRouteName::XTest},
    {"virtual-keyboard", KeyRouteName::VirtualKeyboard},
    {"kwin", KeyRouteName::Kwin},
    {"portal", KeyRouteName::Portal},
}};

}  // namespace

Session Session::current() {
    Session session;
    session.wayland = !environment("WAYLAND_DISPLAY").empty() && environment("XDG_SESSION_TYPE") != "x11";
    session.x11Display = environment("DISPLAY");
    return session;
}

const char* Session::windowPlatform() const {
    if (!wayland) return nullptr;
    // Qt tries a list like this from left to right, so wayland is the fallback when xcb cannot
    // start.
    return x11Display.empty() ? "wayland" : "xcb;wayland";
}

Result<std::optional<KeyRouteName>> forcedKeyRoute() {
    const std::string_view value = environment("TAVROLIN_KEY_ROUTE");
    if (value.empty()) return std::optional<KeyRouteName>{};
    std::string valid;
    // The list of valid names grows during the search, so it is complete only when no entry
    // matched, which is when the failure quotes it.
    for (const auto& [name, route] : kRouteNames) {
        if (name == value) return std::optional{route};
        valid += (valid.empty() ? "" : ", ") + std::string{name};
    }
    return Result<std::optional<KeyRouteName>>::failure("TAVROLIN_KEY_ROUTE=\"" + std::string{value} +
                                                        "\" names no key route (valid: " + valid + ")");
}

}  // namespace tav
