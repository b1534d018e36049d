#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/keys/xkb_keys.h"
#include "platform/status.h"

namespace tav {

// The keymap that a virtual keyboard sends as its own: the user's layout, with the characters that
// it lacks given keycodes that it leaves empty.
class OwnKeymap {
public:
    static Result<std::unique_ptr<OwnKeymap>> create();

    const XkbKeys& keys() const { return *keys_; }
    // Gives keys to keysyms that the keymap lacks, as many as it has room for, the first first; when
    // the room is taken, earlier loans make way. The keymap then differs: send text() again. True
    // when a keycode now types another character than it did.
    Result<bool> add(std::span<const std::uint32_t> keysyms);
    std::string text() const { return keys_->text(); }
    std::size_t room() const { return emptyKeycodes_.size(); }

private:
    struct EmptyKeycode {
        std::uint32_t code;
        std::string name;  // empty where the layout names it not
    };
    OwnKeymap(std::string layout, std::vector<EmptyKeycode> emptyKeycodes, std::unique_ptr<XkbKeys> keys);
    std::string withLoans() const;

    std::string layout_;  // the layout's own text
    std::vector<EmptyKeycode> emptyKeycodes_;
    std::vector<std::uint32_t> loans_;  // the keysym of each empty keycode lent, in their order
    std::unique_ptr<XkbKeys> keys_;
};

}  // namespace tav
