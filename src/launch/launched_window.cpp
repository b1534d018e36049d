#include "launch/launched_window.h"

#include <algorithm>
#include <utility>

#include "platform/portable/text.h"

namespace tav {

namespace {

// Short enough that the first key follows the focus closely, long enough to cost next to nothing.
constexpr std::chrono::milliseconds kFocusPollInterval{20};
// A desktop that ignored an activation request is asked again at this pace, not at every look.
constexpr std::chrono::milliseconds kActivationRepeat{1000};

}  // namespace

KeysGoTo keysGoToFrom(std::string_view value, const Locale& locale) {
    return locale.toLower(trim(value)) == "focused" ? KeysGoTo::Focused : KeysGoTo::Launched;
}

// A launch whose shell named no process (an open handed to a program already running) cannot be
// told from any other: its keys go where the focus is.
LaunchedWindow::LaunchedWindow(Window& window, Desktop& desktop, Launched launched, KeysGoTo keysGoTo)
    : window_{window},
      desktop_{desktop},
      launched_{std::move(launched)},
      unchecked_{keysGoTo == KeysGoTo::Focused || !launched_.known()} {}

LaunchedWindow::Outcome LaunchedWindow::awaitFocus() {
    const Outcome outcome = waitForFocus();
    if (outcome == Outcome::TimedOut || outcome == Outcome::Ended) stopped_ = outcome;
    return outcome;
}

LaunchedWindow::Outcome LaunchedWindow::waitForFocus() {
    if (stopped_) return *stopped_;
    if (unchecked_) return Outcome::Type;
    const auto deadline = desktop_.now() + kLaunchedWindowWait;
    auto nextActivation = desktop_.now();
    for (;;) {
        bool unfocused = false;
        if (const std::optional<Outcome> outcome = look(unfocused)) return *outcome;
        if (desktop_.now() >= deadline) return Outcome::TimedOut;
        if (unfocused && desktop_.now() >= nextActivation) {
            desktop_.windowFocus().activate(launched_);
            nextActivation = desktop_.now() + kActivationRepeat;
        }
        if (!waitSlice(deadline)) return Outcome::Closed;
    }
}

std::optional<LaunchedWindow::Outcome> LaunchedWindow::look(bool& unfocused) {
    switch (desktop_.windowFocus().find(launched_)) {
    case FocusOnLaunch::Focused:
        windowSeen_ = true;
        return Outcome::Type;
    case FocusOnLaunch::Unfocused:
        windowSeen_ = true;
        unfocused = true;
        return std::nullopt;
    case FocusOnLaunch::NoWindowYet: return std::nullopt;
    case FocusOnLaunch::Ended:
        // Gone without a window: it handed its work to a program already running, or it was a
        // command that ends. Once its window was seen, the rest belongs to no other window.
        if (windowSeen_) return Outcome::Ended;
        unchecked_ = true;
        return Outcome::Type;
    case FocusOnLaunch::CannotTell:
        unchecked_ = true;
        return Outcome::TypeUnchecked;
    case FocusOnLaunch::NoDisplay: unchecked_ = true; return Outcome::Type;
    }
    return Outcome::Type;
}

// The Pause's kind of wait, cut into short slices so that the focus is looked at again soon.
bool LaunchedWindow::waitSlice(std::chrono::steady_clock::time_point deadline) {
    window_.pumpEvents();
    if (window_.isClosed()) return false;
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - desktop_.now());
    if (left.count() > 0) window_.waitForEvents(std::min<std::chrono::microseconds>(left, kFocusPollInterval));
    return !window_.isClosed();
}

}  // namespace tav
