#pragma once

#include <optional>
#include <string>

namespace tav::qt {

// Why no window can be opened, where that is known before the toolkit starts: no display at all.
std::optional<std::string> reasonNoWindowCanOpen();

// From here on, a fatal failure of the toolkit (a display it cannot reach) ends the program with
// "Cannot open the window: " and the reason on standard error and status 1, not with an abort.
void exitOnToolkitFailure();

}  // namespace tav::qt
