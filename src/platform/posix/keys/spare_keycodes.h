#pragma once

#include <cstdint>
#include <vector>

// Before Xlib, whose Status macro would hide ours.
#include "platform/status.h"

#include <X11/Xlib.h>

#undef Status

namespace tav {

// The keycodes that the keyboard map leaves empty, lent to keysyms that it lacks ("é", "€" on a US
// map). A loan stays until the pool is destroyed: taking it back right after the key would race the
// receiving client, which may read the map only after the key has arrived and then finds nothing.
class SpareKeycodes {
public:
    explicit SpareKeycodes(Display* display);
    ~SpareKeycodes();
    SpareKeycodes(const SpareKeycodes&) = delete;
    SpareKeycodes& operator=(const SpareKeycodes&) = delete;

    // A keycode that types the keysym with or without Shift; the reason when the map has no empty
    // keycode or the run stopped while a loan waited to change.
    Result<KeyCode> lend(KeySym keysym);

    // How often a keycode was bound to another keysym: each is a keymap change that every client reads.
    std::uint64_t changes() const { return changes_; }

private:
    struct Loan {
        KeyCode code;
        KeySym keysym = NoSymbol;
        std::uint64_t lastUse = 0;
    };

    Loan& loanToReuse();
    void bind(KeyCode code, KeySym keysym);

    Display* display_;
    std::vector<Loan> loans_;
    std::uint64_t uses_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace tav
