#pragma once

#include <memory>

#include "platform/posix/session/wayland_connection.h"
#include "platform/posix/keys/xkb_keys.h"

namespace tav {

// The compositor's own keymap, as its seat's keyboard announces it to every client: the keys that
// routes typing in the compositor's layout (KWin's fake input, the portal) can reach. Nothing,
// with the reason, when the seat announces none.
Result<std::unique_ptr<XkbKeys>> readSeatKeymap(WaylandConnection& connection);

}  // namespace tav
