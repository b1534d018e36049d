/*
 * Lends keycodes without any symbol to keysyms that the keyboard map lacks. The constructor
 * collects the empty keycodes, lend() binds one or finds the one already bound, and the destructor
 * empties those that were used. When all are taken, the least recently used one changes its
 * keysym, after a pause for clients that still have to read its last key.
 */
#include "platform/posix/keys/spare_keycodes.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/posix/session/bounded_wait.h"

namespace tav {

namespace {

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

// Time for clients to read the map after the last key typed with a loan that is about to change.
constexpr std::chrono::milliseconds kRebindGrace{20};

}  // namespace

SpareKeycodes::SpareKeycodes(Display* display) : display_{display} {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perCode = 0;
    const std::unique_ptr<KeySym, XFreeDeleter> map{XGetKeyboardMapping(display_, static_cast<KeyCode>(first),
                                                                        last - first + 1, &perCode)};
    // Without a map the pool stays empty, and lend() then refuses each keysym.
    if (!map) return;
    for (int code = first; code <= last; ++code) {
        // The map is one flat array with perCode symbols for each keycode: with first 8 and
        // perCode 7, keycode 10 starts at index 14.
        const KeySym* symbols = map.get() + (code - first) * perCode;
        if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; }))
            loans_.push_back({static_cast<KeyCode>(code)});
    }
}

SpareKeycodes::~SpareKeycodes() {
    for (const Loan& loan : loans_)
        if (loan.keysym != NoSymbol) bind(loan.code, NoSymbol);
    XSync(display_, False);
}

Result<KeyCode> SpareKeycodes::lend(KeySym keysym) {
    if (loans_.empty())
        return Result<KeyCode>::failure("the keyboard map has no key and no spare keycode for keysym " +
                                        std::to_string(keysym));
    const auto held = std::find_if(loans_.begin(), loans_.end(), [&](const Loan& l) { return l.keysym == keysym; });
    Loan& loan = held != loans_.end() ? *held : loanToReuse();
    if (loan.keysym != keysym) {
        // A keycode that carries another keysym may have been typed a moment ago. XSync makes the
        // server process those events first, and only then does the grace for the clients begin; a
        // keycode still empty needs neither.
        if (loan.keysym != NoSymbol) {
            XSync(display_, False);
            if (!pauseUnlessStopped(kRebindGrace)) return Result<KeyCode>::failure(stoppedReason(), Failure::Stopped);
        }
        bind(loan.code, keysym);
        loan.keysym = keysym;
        ++changes_;
    }
    loan.lastUse = ++uses_;
    return Result<KeyCode>{loan.code};
}

SpareKeycodes::Loan& SpareKeycodes::loanToReuse() {
    // An unused loan has lastUse 0 and used ones count from 1, so empty keycodes go first: of 3, 0
    // and 5 the second is taken. The pool must not be empty, which lend() checks beforehand.
    return *std::min_element(loans_.begin(), loans_.end(),
                             [](const Loan& a, const Loan& b) { return a.lastUse < b.lastUse; });
}

void SpareKeycodes::bind(KeyCode code, KeySym keysym) {
    // The same keysym on both levels, so Shift or Caps Lock cannot change what the key types.
    KeySym levels[] = {keysym, keysym};
    XChangeKeyboardMapping(display_, code, 2, levels, 1);
}

}  // namespace tav
