#pragma once

#include <chrono>

#include "platform/clock.h"
#include "platform/toolkit.h"

namespace tav {

// Every wait of a launch (the Pause, the wait for the launched window's focus): until `deadline`,
// the window handling its events meanwhile and blocking for the next one between passes. False
// when the window closed first.
bool waitHandlingEvents(Window& window, const Clock& clock, std::chrono::steady_clock::time_point deadline);

}  // namespace tav
