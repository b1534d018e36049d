#include "platform/posix/keys/key_route_choice.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/keys/xtest_keyboard.h"

namespace tav {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool waylandSession() {
    return !environment("WAYLAND_DISPLAY").empty() && environment("XDG_SESSION_TYPE") != "x11";
}

}  // namespace

std::unique_ptr<KeyRoute> chooseKeyRoute() {
    if (waylandSession() && environment("XDG_SESSION_TYPE") == "wayland")
        return std::make_unique<RefusingRoute>("this is a Wayland session, whose windows XTest cannot reach");
    return std::make_unique<XTestKeyboard>();
}

}  // namespace tav
