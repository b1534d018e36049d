#pragma once

#include <string>

namespace tav {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// ~/.config (HOME, or the password database without it); empty when no home folder is known.
std::string configHome();

// The user's state folder, by the same rule: $XDG_STATE_HOME when absolute, otherwise ~/.local/state.
std::string stateHome();

}  // namespace tav
