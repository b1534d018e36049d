#pragma once

#include <vector>

#include "platform/window_focus.h"
#include "virtual_clock.h"

namespace tav::test {

// The desktop's focus as a test sets it: one answer for every launch, changed by the test's
// scheduled events; an activation gives the launched window the focus unless `activationRefused`.
class FakeWindowFocus : public WindowFocus {
public:
    explicit FakeWindowFocus(VirtualClock& clock) : clock_{clock} {}

    // The launch's window, when it has one, is `window`.
    FoundWindow find(const Launched& launched) override;
    void activate(const FoundWindow& found) override;

    FocusOnLaunch state = FocusOnLaunch::Focused;
    bool activationRefused = false;
    std::vector<Launched> asked;  // each launch looked at, in order
    WindowId window = 77;
    std::vector<VirtualClock::time_point> activations;
    std::vector<WindowId> activated;  // the window each activation named

private:
    VirtualClock& clock_;
};

}  // namespace tav::test
