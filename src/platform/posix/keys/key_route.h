#pragma once

#include <span>

#include "platform/portable/key_notation.h"
#include "platform/status.h"

namespace tav {

// One way of typing keys into the focused window (XTest, a Wayland protocol, a portal). A route is
// made once per run at the first keys and kept, so the keyboard it creates stays the same.
class KeyRoute {
public:
    virtual ~KeyRoute() = default;

    // Types the strokes, one batch of a command at a time; returns once they have reached the window
    // system, or refuses with the reason.
    virtual Status send(std::span<const KeyStroke> strokes) = 0;
    // Whether every stroke can be typed on this route, typing none; with no strokes, whether the route
    // itself works.
    virtual Status checkTypable(std::span<const KeyStroke> strokes) = 0;
};

// The route of a session that offers none: every batch is unavailable for the same reason.
class RefusingRoute : public KeyRoute {
public:
    explicit RefusingRoute(std::string reason) : reason_{std::move(reason)} {}
    Status send(std::span<const KeyStroke>) override { return Status::unavailable(reason_); }
    Status checkTypable(std::span<const KeyStroke>) override { return Status::unavailable(reason_); }

private:
    std::string reason_;
};

}  // namespace tav
