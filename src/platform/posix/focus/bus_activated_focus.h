#pragma once

#include <memory>

#include "platform/window_focus.h"

namespace tav {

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
};

}  // namespace tav
