#pragma once

#include <functional>
#include <string>

#include "platform/desktop.h"
#include "platform/windowless/windowless_window.h"

namespace tav {

// The automatic mode on a window that is never made: Form1's start-up and its run, each log line
// handed to `logLine` as it is logged. Returns the exit status: 0 when the list was read and every
// launch accepted and every keystroke command typed, 1 otherwise.
int runAutomaticMode(Desktop& desktop, TerminationRequests& termination,
                     const std::function<void(const std::string&)>& logLine);

}  // namespace tav
