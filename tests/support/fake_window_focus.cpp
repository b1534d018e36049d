/*
 * Gives each launch the answer in `state`, with window 0 when there is none to name, and records
 * activations even when they are refused.
 */
#include "fake_window_focus.h"

namespace tav::test {

FoundWindow FakeWindowFocus::find(const Launched& launched) {
    asked.push_back(launched);
    const bool hasWindow = state == FocusOnLaunch::Focused || state == FocusOnLaunch::Unfocused;
    return {state, hasWindow ? window : 0};
}

void FakeWindowFocus::activate(const FoundWindow& found) {
    activations.push_back(clock_.now);
    activated.push_back(found.window);
    if (!activationRefused && state == FocusOnLaunch::Unfocused) state = FocusOnLaunch::Focused;
}

}  // namespace tav::test
