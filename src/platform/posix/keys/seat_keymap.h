#pragma once

#include <memory>
#include <string>

#include "platform/posix/wayland_connection.h"
#include "platform/posix/keys/xkb_keys.h"

namespace tav {

// The compositor's own keymap, as its seat's keyboard announces it to every client: the keys that
// routes typing in the compositor's layout (KWin's fake input, the portal) can reach. Nothing,
// with the reason, when the seat announces none.
std::unique_ptr<XkbKeys> readSeatKeymap(WaylandConnection& connection, std::string& refusal);

// The refusal of a character that the compositor's layout lacks, for a route that types in it.
std::string offLayoutReason(const std::string& character, const std::string& route);

}  // namespace tav
