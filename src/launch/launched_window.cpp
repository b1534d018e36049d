#include "launch/launched_window.h"

#include <algorithm>
#include <utility>

#include "launch/event_wait.h"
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
LaunchedWindow::LaunchedWindow(Window& window, WindowFocus& focus, const Clock& clock, Launched launched,
                               std::string_view program, KeysGoTo keysGoTo)
    : window_{window},
      focus_{focus},
      clock_{clock},
      launched_{std::move(launched)},
      program_{program},
      unchecked_{keysGoTo == KeysGoTo::Focused || !launched_.known()} {}

Status LaunchedWindow::awaitFocus() {
    if (stopped_) return Status::failure(*stopped_);
    Status outcome = waitForFocus();
    if (outcome.is(Failure::Refused)) stopped_ = outcome.reason();
    return outcome;
}

Status LaunchedWindow::waitForFocus() {
    if (unchecked_) return Status::success();
    const auto deadline = clock_.now() + kLaunchedWindowWait;
    auto nextActivation = clock_.now();
    for (;;) {
        FoundWindow found{FocusOnLaunch::NoWindowYet};
        if (std::optional<Status> outcome = look(found)) return std::move(*outcome);
        if (clock_.now() >= deadline)
            return Status::failure(concatenated({"no window of ", program_, " took the focus within ",
                                                 std::to_string(kLaunchedWindowWait.count()), " s"}));
        if (found.focus == FocusOnLaunch::Unfocused && clock_.now() >= nextActivation) {
            focus_.activate(found);
            nextActivation = clock_.now() + kActivationRepeat;
        }
        if (!waitHandlingEvents(window_, clock_, std::min(deadline, clock_.now() + kFocusPollInterval)))
            return Status::stopped("the window closed");
    }
}

std::optional<Status> LaunchedWindow::look(FoundWindow& found) {
    found = focus_.find(launched_);
    switch (found.focus) {
    case FocusOnLaunch::Focused: windowSeen_ = true; return Status::success();
    case FocusOnLaunch::Unfocused: windowSeen_ = true; return std::nullopt;
    case FocusOnLaunch::NoWindowYet: return std::nullopt;
    case FocusOnLaunch::Ended:
        // Gone without a window: it handed its work to a program already running, or it was a
        // command that ends. Once its window was seen, the rest belongs to no other window.
        if (windowSeen_) return Status::failure(program_ + " ended");
        break;
    case FocusOnLaunch::CannotTell: cannotTell_ = true; break;
    case FocusOnLaunch::NoDisplay: break;
    }
    unchecked_ = true;
    return Status::success();
}

}  // namespace tav
