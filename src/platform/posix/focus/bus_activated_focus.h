#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/posix/glib_handles.h"
#include "platform/window_focus.h"

namespace tav {

// The process that owns a well-known name on the session bus, asked with a bound: the connection
// is made at the first question, and a bus that is gone or silent is not asked again.
class BusNameOwners {
public:
    // 0 while nobody owns the name (an activation still starting its application), or without a bus.
    pid_t processOf(const std::string& name);

private:
    struct Bus;
    std::shared_ptr<Bus> bus_;
};

// A launch that GIO activated over D-Bus names no process: the owner of its application's
// well-known name is its process, and the focus is then looked at as for any launch. Until the
// name has an owner only the start-up id can tell its window, and nothing has ended yet.
class BusActivatedFocus : public WindowFocus {
public:
    explicit BusActivatedFocus(std::unique_ptr<WindowFocus> desktop);

    FoundWindow find(const Launched& launched) override;
    void activate(const FoundWindow& found) override;

private:
    std::unique_ptr<WindowFocus> desktop_;
    BusNameOwners owners_;
};

}  // namespace tav
