#include "fake_window_focus.h"

namespace tav::test {

FocusOnLaunch FakeWindowFocus::find(const Launched& launched) {
    asked.push_back(launched);
    return state;
}

void FakeWindowFocus::activate(const Launched&) {
    activations.push_back(clock_.now);
    if (!activationRefused && state == FocusOnLaunch::Unfocused) state = FocusOnLaunch::Focused;
}

}  // namespace tav::test
