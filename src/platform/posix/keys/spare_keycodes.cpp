#include "platform/posix/keys/spare_keycodes.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/posix/session/bounded_wait.h"

namespace tav {

namespace {

// Time for clients to read the map after the last key typed with a loan that is about to change.
constexpr std::chrono::milliseconds kRebindGrace{20};
constexpr std::uint32_t kNoSymbol = 0;

}  // namespace

SpareKeycodes::SpareKeycodes(X11Connection& connection, std::vector<xcb_keycode_t> empty) : connection_{connection} {
    for (const xcb_keycode_t code : empty) loans_.push_back({code});
}

SpareKeycodes::~SpareKeycodes() {
    bool bound = false;
    for (const Loan& loan : loans_)
        if (loan.keysym != kNoSymbol) {
            bind(loan.code, kNoSymbol);
            bound = true;
        }
    if (bound) (void)connection_.sync();
}

Result<xcb_keycode_t> SpareKeycodes::lend(std::uint32_t keysym) {
    if (loans_.empty())
        return Result<xcb_keycode_t>::failure("the keyboard map has no key and no spare keycode for keysym " +
                                              std::to_string(keysym));
    const auto held = std::find_if(loans_.begin(), loans_.end(), [&](const Loan& l) { return l.keysym == keysym; });
    Loan& loan = held != loans_.end() ? *held : loanToReuse();
    if (loan.keysym != keysym) {
        if (loan.keysym != kNoSymbol) {
            if (const Status synced = connection_.sync(); !synced) return Result<xcb_keycode_t>::failure(synced);
            if (!pauseUnlessStopped(kRebindGrace)) return Result<xcb_keycode_t>::failure(stoppedReason(), Failure::Stopped);
        }
        bind(loan.code, keysym);
        loan.keysym = keysym;
        ++changes_;
    }
    loan.lastUse = ++uses_;
    return loan.code;
}

bool SpareKeycodes::holds(xcb_keycode_t code) const {
    return std::any_of(loans_.begin(), loans_.end(), [&](const Loan& l) { return l.code == code; });
}

SpareKeycodes::Loan& SpareKeycodes::loanToReuse() {
    return *std::min_element(loans_.begin(), loans_.end(),
                             [](const Loan& a, const Loan& b) { return a.lastUse < b.lastUse; });
}

void SpareKeycodes::bind(xcb_keycode_t code, std::uint32_t keysym) {
    // The same keysym on both levels, so Shift or Caps Lock cannot change what the key types.
    const xcb_keysym_t levels[] = {keysym, keysym};
    connection_.expectNoError(xcb_change_keyboard_mapping_checked(connection_.xcb(), 1, code, 2, levels),
                              "a spare keycode's new symbol");
}

}  // namespace tav
