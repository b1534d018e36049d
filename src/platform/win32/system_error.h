#pragma once

#include <windows.h>

#include <string>

#include "platform/status.h"

namespace tav::win32 {

// The system's own text for an error code, as FormatMessageW gives it, in UTF-8, without the line end
// and the full stop ("Access is denied"), as strerror gives its texts.
std::string systemReason(DWORD error);

// A failure carrying the reason of GetLastError().
Status lastErrorStatus();

}  // namespace tav::win32
