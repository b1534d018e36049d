#pragma once

#include <functional>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/status.h"

namespace tav {

// Whether one keystroke command can be typed, asked the same way before it is sent and by the check
// of a list, typing nothing: the notation first (an empty command is the empty key name {}), then the
// key route, then every stroke on it, batch by batch as it would be sent. Refused with the notation's
// or the route's reason for the command; unavailable when there is no key route at all; stopped when
// `goOn`, asked between batches, says the check is to end (the window closed).
Status checkCommandTypable(std::string_view command, Keyboard& keyboard, const std::function<bool()>& goOn);

}  // namespace tav
