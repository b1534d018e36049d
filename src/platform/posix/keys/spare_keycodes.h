#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/posix/session/x11_connection.h"
#include "platform/status.h"

namespace tav {

// The keycodes that the keyboard map leaves empty, lent to keysyms that it lacks ("é", "€" on a US
// map). A loan stays until the pool is destroyed: taking it back right after the key would race the
// receiving client, which may read the map only after the key has arrived and then finds nothing.
class SpareKeycodes {
public:
    SpareKeycodes(X11Connection& connection, std::vector<xcb_keycode_t> empty);
    ~SpareKeycodes();
    SpareKeycodes(const SpareKeycodes&) = delete;
    SpareKeycodes& operator=(const SpareKeycodes&) = delete;

    // A keycode that types the keysym with or without Shift; the reason when the map has no empty
    // keycode, the display failed or the run stopped while a loan waited to change.
    Result<xcb_keycode_t> lend(std::uint32_t keysym);
    // Whether the keycode is one of the pool's, whose symbol the pool decides.
    bool holds(xcb_keycode_t code) const;

    // How often a keycode was bound to another keysym: each is a keymap change that every client reads.
    std::uint64_t changes() const { return changes_; }

private:
    struct Loan {
        xcb_keycode_t code;
        std::uint32_t keysym = 0;
        std::uint64_t lastUse = 0;
    };

    Loan& loanToReuse();
    void bind(xcb_keycode_t code, std::uint32_t keysym);

    X11Connection& connection_;
    std::vector<Loan> loans_;
    std::uint64_t uses_ = 0;
    std::uint64_t changes_ = 0;
};

}  // namespace tav
