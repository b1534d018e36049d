#include "platform/posix/focus/bus_activated_focus.h"

#include <utility>

#include "platform/posix/focus/bus_name_owner.h"

namespace tav {

BusActivatedFocus::BusActivatedFocus(std::unique_ptr<WindowFocus> desktop) : desktop_{std::move(desktop)} {}

FoundWindow BusActivatedFocus::find(const Launched& launched) {
    if (launched.process != 0 || launched.busName.empty()) return desktop_->find(launched);
    Launched owned = launched;
    owned.process = busNameOwner(launched.busName);
    const FoundWindow found = desktop_->find(owned);
    // Without an owner yet, no process of it can have ended: the activation is still under way.
    if (owned.process == 0 && found.focus == FocusOnLaunch::Ended) return {FocusOnLaunch::NoWindowYet};
    return found;
}

void BusActivatedFocus::activate(const FoundWindow& found) { desktop_->activate(found); }

}  // namespace tav
